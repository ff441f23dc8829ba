// get_upgrade_info_resp: the upgrade rule and access texts, the numbers derived at the end
// of the parse, the default prefix and copies.
#include <gtest/gtest.h>

#include <string>

#include "mevhelp/wapi/initial_config.h"
#include "wapi/documents.h"
#include "wapi/fields.h"

namespace {

using wapi_test::dump;

TEST(UpgradeInfo, ReadsEveryElementOfAFullAnswer) {
  get_upgrade_info_resp resp;
  ASSERT_TRUE(resp.Parse(wapi_test::read_document("wapi_config/upgrade_info.xml")))
      << resp.ErrorMessage();
  wapi_test::expect_fields(resp, wapi_test::read_expected("wapi_config/upgrade_info.expected"));
}

TEST(UpgradeInfo, ArrayElementsUseTheReturnPrefix) {
  // The elements of this array are built by the default constructor, so the rule id is found only
  // if that constructor supplies the right prefix.
  get_upgrade_info_resp responses[2];
  const std::string document = wapi_test::read_document("wapi_config/upgrade_info.xml");
  for (auto& resp : responses) {
    ASSERT_TRUE(resp.Parse(document));
    EXPECT_EQ(resp.upgradeRuleID, "rule-77");
  }
}

TEST(UpgradeInfo, ReadsAnyPrefixAndDerivesOnlyTheNumbers) {
  get_upgrade_info_resp resp("/zltapi/return/upgrade/");
  ASSERT_TRUE(resp.Parse(
      "<zltapi><return><upgrade><clientUpgradeInfo><ruleType>-4</ruleType>"
      "<action><actionCode>77777777777</actionCode><actionType>Optional</actionType></action>"
      "</clientUpgradeInfo></upgrade></return></zltapi>"));
  EXPECT_EQ(resp.ruleTypeValue, -4);
  // 77777777777 does not fit in 32 bits; the result stays at the largest signed value and does not
  // wrap.
  EXPECT_EQ(resp.actionCodeValue, 2147483647);
  EXPECT_EQ(resp.actionType, "Optional");
  // The text "Optional" is kept in actionType, but it does not set this number.
  EXPECT_EQ(resp.upgradeOptional, 0);
}

// Missing elements are no parse error, and the numbers derived from their empty texts are 0.
TEST(UpgradeInfo, EmptyAnswerGivesZeroNumbers) {
  get_upgrade_info_resp resp;
  ASSERT_TRUE(resp.Parse("<zltapi><return/></zltapi>"));
  EXPECT_EQ(resp.ruleTypeValue, 0);
  EXPECT_EQ(resp.actionCodeValue, 0);
}

TEST(UpgradeInfo, CopiesKeepEveryValue) {
  get_upgrade_info_resp original;
  ASSERT_TRUE(original.Parse(wapi_test::read_document("wapi_config/upgrade_info.xml")));
  const auto values = dump(original);
  get_upgrade_info_resp copy(original);
  EXPECT_EQ(dump(copy), values);
  // Starts under another prefix and has parsed nothing, so the values compared below can only come
  // from the assignment.
  get_upgrade_info_resp assigned("/other/");
  assigned = original;
  EXPECT_EQ(dump(assigned), values);
}

}  // namespace
