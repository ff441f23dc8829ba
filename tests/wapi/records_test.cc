// What every response holds before a parse, and how its fields lie in memory. Client modules
// read the records by their declared layout, so fields keep their declaration order (bases
// first); and the field tables must name every public member, or the tool and the tests would
// silently leave it out.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "wapi/fields.h"
#include "wapi/sample_responses.h"

namespace {

using wapi_test::Fields;
using wapi_test::FieldTable;

// The fields whose constructed value is not the value-initialised one of their type.
template <class Response>
Fields constructed_defaults() {
  Fields defaults;
  if constexpr (requires(Response r) { r.prefix; }) defaults["prefix"] = "/zltapi/return/";
  if constexpr (std::is_same_v<Response, CAdditionalConfigResp>) {
    defaults["enableUCIntegration"] = "1";
    defaults["reservedUserFlag"] = "1";
  }
  if constexpr (std::is_base_of_v<USER_PROFILE, Response>) defaults["viewable"] = "1";
  return defaults;
}

// Fields after which a private member of the class lies.
template <class Response>
std::set<std::string> before_private_members() {
  if constexpr (std::is_same_v<Response, CUserProfileResp>) return {"viewProfile"};
  return {};
}

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
std::uintptr_t align_up(std::uintptr_t at, std::size_t alignment) {
  return (at + alignment - 1) / alignment * alignment;
}

template <typename T>
class ResponseRecords : public testing::Test {};

TYPED_TEST_SUITE(ResponseRecords, wapi_test::AllResponses);

TYPED_TEST(ResponseRecords, StartAtTheirConstructedValues) {
  const TypeParam resp = wapi_test::make_response<TypeParam>();
  const Fields defaults = constructed_defaults<TypeParam>();
  for (const auto& field : wapi_test::fields<TypeParam>()) {
    const auto it = defaults.find(field.name);
    EXPECT_EQ(field.value(resp), it != defaults.end() ? it->second : field.initial) << field.name;
  }
}

TYPED_TEST(ResponseRecords, NamesAreUnique) {
  std::set<std::string> names;
  for (const auto& field : wapi_test::fields<TypeParam>()) {
    EXPECT_TRUE(names.insert(field.name).second) << field.name;
  }
}

// Each field starts where the one before it ends (after alignment), so no public member is
// missing from the tables between two listed ones, and the last one ends the object.
TYPED_TEST(ResponseRecords, TablesNameEveryMemberInDeclarationOrder) {
  const TypeParam resp = wapi_test::make_response<TypeParam>();
  const FieldTable<TypeParam>& table = wapi_test::fields<TypeParam>();
  const std::set<std::string> gaps = before_private_members<TypeParam>();
  ASSERT_FALSE(table.empty());
  for (std::size_t i = 1; i < table.size(); ++i) {
    const auto& before = table[i - 1];
    const auto& field = table[i];
    const std::uintptr_t end = address(before.address(resp)) + before.size;
    if (gaps.count(before.name) != 0) {
      EXPECT_GT(address(field.address(resp)), align_up(end, field.alignment)) << field.name;
    } else {
      EXPECT_EQ(address(field.address(resp)), align_up(end, field.alignment))
          << before.name << " then " << field.name;
    }
  }
  const auto& last = table.back();
  EXPECT_EQ(align_up(address(last.address(resp)) + last.size, alignof(TypeParam)),
            address(&resp) + sizeof(TypeParam));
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
