// What every configuration response holds before a parse, and how its fields lie in memory:
// client modules read the records by their declared layout, so fields must keep their
// declaration order (bases first).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "wapi/fields.h"

namespace {

using config_test::FieldTable;

// Every field's value after construction is empty text, 0 or an empty list, except those
// named in `defaults`.
template <class T>
void expect_constructed_values(const T& object, const FieldTable<T>& table,
                               const std::map<std::string, std::string>& defaults) {
  for (const auto& field : table) {
    std::string expected = "";
    if (auto it = defaults.find(field.name); it != defaults.end()) {
      expected = it->second;
    } else if (!std::holds_alternative<TX::CStringT T::*>(field.member)) {
      expected = std::holds_alternative<int T::*>(field.member) ||
                         std::holds_alternative<bool T::*>(field.member)
                     ? "0"
                     : "[]";
    }
    EXPECT_EQ(config_test::value_of(object, field), expected) << field.name;
  }
}

template <class T>
void expect_declaration_order(const T& object, const FieldTable<T>& table) {
  for (std::size_t i = 1; i < table.size(); ++i) {
    EXPECT_LT(config_test::address_of(object, table[i - 1]),
              config_test::address_of(object, table[i]))
        << table[i - 1].name << " before " << table[i].name;
  }
}

TEST(InitialConfigRecords, StartEmptyExceptThePrefix) {
  CInitialConfigResp resp("/zltapi/return/");
  expect_constructed_values(resp, config_test::initial_config_fields(),
                            {{"prefix", "/zltapi/return/"}});
}

TEST(InitialConfigRecords, KeepDeclarationOrder) {
  CInitialConfigResp resp("/zltapi/return/");
  expect_declaration_order(resp, config_test::initial_config_fields());
}

TEST(UpgradeInfoRecords, StartEmpty) {
  get_upgrade_info_resp resp;
  expect_constructed_values(resp, config_test::upgrade_info_fields(), {});
}

TEST(UpgradeInfoRecords, KeepDeclarationOrder) {
  get_upgrade_info_resp resp;
  expect_declaration_order(resp, config_test::upgrade_info_fields());
}

TEST(AdditionalConfigRecords, StartEmptyExceptTheNamedDefaults) {
  CAdditionalConfigResp resp("/zltapi/return/");
  expect_constructed_values(
      resp, config_test::additional_config_fields(),
      {{"prefix", "/zltapi/return/"}, {"enableUCIntegration", "1"}, {"reservedUserFlag", "1"}});
}

TEST(AdditionalConfigRecords, KeepDeclarationOrder) {
  CAdditionalConfigResp resp("/zltapi/return/");
  expect_declaration_order(resp, config_test::additional_config_fields());
}

TEST(ConfigRecords, PlainRecordsHaveTheirDefaults) {
  EXPECT_EQ(ORG_INFO{}.enableUCIntegration, 1);
  EXPECT_EQ(CUserConfigInfo{}.reservedUserFlag, 1);
  EXPECT_EQ(AdditionalConfig{}.enableUCIntegration, 1);
  EXPECT_FALSE(POLICY_INFO{}.orbEnable);
  EXPECT_EQ(UpgradeVersionInfo{}.upgradeOptional, 0);
  EXPECT_EQ(sizeof(POLICY_INFO{}.orbEnable), 1u);
  EXPECT_EQ(sizeof(POLICY_INFO{}.voipEnabled), 1u);
}

}  // namespace
