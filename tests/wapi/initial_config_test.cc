// CInitialConfigResp: every path under the prefix, the rules run when the prefix element
// closes, the Outlook items and invitees, and copies.
#include "mevhelp/wapi/initial_config.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <ostream>
#include <string>

#include "wapi/documents.h"
#include "wapi/fields.h"

namespace {

using wapi_test::dump;

const char kPrefix[] = "/zltapi/return/";

// Places the body directly inside the element that kPrefix names, so closing </return> is what
// triggers the derived flags.
std::string answer(const std::string& body) {
  return "<zltapi><response><result>success</result></response><return>" + body +
         "</return></zltapi>";
}

// The comparison runs both ways: a field missing from the expected file fails just like a wrong
// value, so a new response field needs a line there.
TEST(InitialConfig, ReadsEveryElementOfAFullAnswer) {
  CInitialConfigResp resp(kPrefix);
  ASSERT_TRUE(resp.Parse(wapi_test::read_document("wapi_config/initial_config.xml")))
      << resp.ErrorMessage();
  wapi_test::expect_fields(resp, wapi_test::read_expected("wapi_config/initial_config.expected"));
  EXPECT_EQ(resp.IsSuccess(), 1);
}

// Each body is the content of the prefix element.
using RuleCase = wapi_test::FragmentCase;

// Each case checks just the fields it lists, so a row stays valid when unrelated fields are added.
class InitialConfigRules : public testing::TestWithParam<RuleCase> {};

TEST_P(InitialConfigRules, DeriveTheFlags) {
  CInitialConfigResp resp(kPrefix);
  ASSERT_TRUE(resp.Parse(answer(GetParam().body))) << resp.ErrorMessage();
  wapi_test::expect_some_fields(resp, GetParam().expected);
}

// Every call wraps its element in a complete <org> block. Joining calls with + therefore yields
// several sibling <org> elements, and cases with more than one flag also depend on the reader
// accepting such repeats.
std::string zlt(const std::string& name, const std::string& text) {
  return "<org><ext><ZLT><" + name + ">" + text + "</" + name + "></ZLT></ext></org>";
}
// The text sits in an <access> child, not directly in the named element; each call again brings
// its own outer block.
std::string access(const std::string& name, const std::string& text) {
  return "<ProbeAccess><" + name + "><access>" + text + "</access></" + name + "></ProbeAccess>";
}
std::string upgrade(const std::string& inner) {
  return "<clientUpgradeInfo>" + inner + "</clientUpgradeInfo>";
}
// Without a code, an empty <actionCode> element is still written, which is not the same input as
// leaving the element out.
std::string action(const std::string& type, const std::string& code = "") {
  return upgrade("<action><actionType>" + type + "</actionType><actionCode>" + code +
                 "</actionCode></action>");
}

// Expected results when the prefix element closes with nothing inside. A true-test needs the word
// "true", so absence gives 0; a not-false test is only switched off by "false", so absence gives
// 1. The 1s also show that the rules ran, since these flags are 0 until then.
const std::map<std::string, std::string> kAbsentEverything = {
    // true-tests
    {"userIMVisibility", "0"},
    {"hasSpaces", "0"},
    {"automaticUpdates", "0"},
    {"showQuickContacts", "0"},
    {"showObserverGroup", "0"},
    {"groupChatInvitation", "0"},
    {"imLoggingEnabled", "0"},
    {"encodingFlags", "0"},
    // not-false tests
    {"supportsSlashF", "1"},
    {"ORG_BASE::viewContactPhoto", "1"},
    {"allowViewContactPhoto", "1"},
    {"allowShowQuickContacts", "1"},
    {"allowShowObserverGroup", "1"},
    {"allowGroupChatInvitation", "1"},
    {"allowOutstandingInvitation", "1"},
    // upgrade rule
    {"upgradeOptional", "1"},
    {"ruleTypeValue", "0"},
    {"actionCodeValue", "0"},
    {"outlookItems", "[]"},
    {"invitees", "[]"},
};

// Word tests ignore case but not blanks: "tRuE" counts as true, "true " does not. Numbers skip
// leading blanks, take a sign and stop at the first other character, so "+15x" gives 15. Values
// out of range are clamped: 4294967296 gives INT_MAX, where cutting it to 32 bits would give 0.
// The encoding flags add up, 4 for AES and 1 for none, hence 5 for both. An item lacking its key
// or value keeps an empty half, as in "b|" and "|3", and takes nothing from its neighbour.
INSTANTIATE_TEST_SUITE_P(
    Cases, InitialConfigRules,
    testing::Values(
        RuleCase{"AbsentElements", "", kAbsentEverything},
        RuleCase{"TrueTestCaseVariants",
                 zlt("showQuickContacts_B", "tRuE") + zlt("showObserverGroup_B", "TRUE") +
                     zlt("groupChatInvitation_B", "True") + zlt("userIMVisibility_B", "true") +
                     access("IMLoggingEnabled", "TRUE") + access("HasSpaces", "True"),
                 {{"showQuickContacts", "1"},
                  {"showObserverGroup", "1"},
                  {"groupChatInvitation", "1"},
                  {"userIMVisibility", "1"},
                  {"imLoggingEnabled", "1"},
                  {"hasSpaces", "1"}}},
        RuleCase{"TrueTestNeedsTheWholeWord",
                 zlt("showQuickContacts_B", "true ") + zlt("showObserverGroup_B", "1") +
                     zlt("groupChatInvitation_B", "yes") + access("AutomaticUpdates", "truex"),
                 {{"showQuickContacts", "0"},
                  {"showObserverGroup", "0"},
                  {"groupChatInvitation", "0"},
                  {"automaticUpdates", "0"}}},
        RuleCase{"NotFalseCaseVariants",
                 zlt("allowShowQuickContacts_B", "FALSE") + zlt("viewContactPhoto", "fAlSe") +
                     zlt("allowViewContactPhoto_B", "False") +
                     zlt("allowOutstandingInvitation_B", "false") +
                     "<clientServerConfig><SupportsSlashF>False</SupportsSlashF>"
                     "</clientServerConfig>",
                 {{"allowShowQuickContacts", "0"},
                  {"ORG_BASE::viewContactPhoto", "0"},
                  {"allowViewContactPhoto", "0"},
                  {"allowOutstandingInvitation", "0"},
                  {"supportsSlashF", "0"}}},
        RuleCase{"NotFalseNeedsTheWholeWord",
                 zlt("allowShowObserverGroup_B", "no") + zlt("allowGroupChatInvitation_B", "0") +
                     zlt("allowShowQuickContacts_B", "") + zlt("viewContactPhoto", "false "),
                 {{"allowShowObserverGroup", "1"},
                  {"allowGroupChatInvitation", "1"},
                  {"allowShowQuickContacts", "1"},
                  {"ORG_BASE::viewContactPhoto", "1"}}},
        RuleCase{"ForcedUpgradeInLowerCase", action("forced upgrade"), {{"upgradeOptional", "0"}}},
        RuleCase{"OrgManageableForcedUpgrade",
                 action("ORG MANAGEABLE FORCED UPGRADE"),
                 {{"upgradeOptional", "0"}}},
        RuleCase{"OtherActionType", action("Optional Upgrade"), {{"upgradeOptional", "1"}}},
        RuleCase{"ForcedUpgradeWithABlank", action("Forced Upgrade "), {{"upgradeOptional", "1"}}},
        RuleCase{"StepActionType",
                 "<step>" + action("Forced Upgrade", "3") + "</step>",
                 {{"upgradeOptional", "0"}, {"actionCodeValue", "3"}, {"actionCode", "3"}}},
        RuleCase{"RuleTypeTwo", upgrade("<ruleType>2</ruleType>"), {{"ruleTypeValue", "2"}}},
        RuleCase{"RuleTypeEmpty", upgrade("<ruleType></ruleType>"), {{"ruleTypeValue", "0"}}},
        RuleCase{"SignsAndBlanks",
                 upgrade("<ruleType> \t-8 </ruleType><action><actionCode>+15x</actionCode>"
                         "</action>"),
                 {{"ruleTypeValue", "-8"}, {"actionCodeValue", "15"}}},
        RuleCase{"NumbersBeyondTheIntRange",
                 upgrade("<ruleType>-99999999999</ruleType><action><actionCode>4294967296"
                         "</actionCode></action>"),
                 {{"ruleTypeValue", std::to_string(INT_MIN)},
                  {"actionCodeValue", std::to_string(INT_MAX)}}},
        RuleCase{"BothEncodings",
                 access("IM_AES_ENCODING", "true") + access("IM_NO_ENCODING", "TRUE"),
                 {{"encodingFlags", "5"}}},
        RuleCase{"AesEncodingOnly", access("IM_AES_ENCODING", "True"), {{"encodingFlags", "4"}}},
        RuleCase{"NoEncodingOnly",
                 access("IM_AES_ENCODING", "false") + access("IM_NO_ENCODING", "true"),
                 {{"encodingFlags", "1"}}},
        RuleCase{"ThreeOutlookItems",
                 "<clientServerConfig><outlookintegration>"
                 "<item><key>a</key><value>1</value></item>"
                 "<item><key>b</key></item>"
                 "<item><value>3</value></item>"
                 "</outlookintegration></clientServerConfig>",
                 {{"outlookItems", "[a|1;b|;|3]"}, {"itemKey", ""}, {"itemValue", ""}}},
        RuleCase{"Invitees",
                 "<user><ext><IM><invitees>"
                 "<invitee><email>x@example.com</email><token>t1</token></invitee>"
                 "<invitee><email>y@example.com</email></invitee>"
                 "</invitees></IM></ext></user>",
                 {{"invitees", "[x@example.com|t1;y@example.com|]"},
                  {"inviteeEmail", ""},
                  {"inviteeToken", ""}}}),
    [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

// Flags are derived only when the prefix element closes.
TEST(InitialConfig, LeavesEveryValueWhenTheRootIsNotAtThePrefix) {
  const std::string document = wapi_test::read_document("wapi_config/initial_config.xml");
  // The three prefixes miss in different ways: another name beside <return>, a level below it, and
  // a path that leaves out the root element. The last shows that a prefix is matched from the root
  // and not as a suffix.
  for (const char* prefix : {"/zltapi/other/", "/zltapi/return/config/", "/return/"}) {
    CInitialConfigResp resp(prefix);
    // Taken before the parse as the baseline, so the test needs no list of initial values.
    const auto constructed = dump(resp);
    ASSERT_TRUE(resp.Parse(document)) << resp.ErrorMessage();
    auto parsed = dump(resp);
    // The status block lies outside the prefix and is read anyway.
    for (const char* status : {"result", "exceptionID", "reason"}) {
      // First proves that the parse really changed the status field. The next line then puts the
      // initial value back, so that the whole-object comparison below covers just the remaining
      // fields.
      EXPECT_NE(parsed[status], constructed.at(status)) << status;
      parsed[status] = constructed.at(status);
    }
    EXPECT_EQ(parsed, constructed) << prefix;
  }
}

TEST(InitialConfig, KeepsFlagsAtZeroWhenThePrefixElementNeverCloses) {
  // The flag's text is "true" and the other flags' elements are absent, so closing the prefix
  // element would set all three flags checked below to 1.
  std::string document =
      answer(zlt("allowShowQuickContacts_B", "true") + "<org><orgID>o1</orgID></org>");
  // Drops the closing tag and all that follows, leaving the document incomplete but with <orgID>
  // and the flag's text already complete.
  document.resize(document.find("</return>"));  // cut off before the prefix element closes
  CInitialConfigResp resp(kPrefix);
  // The parse fails, yet texts read before the cut stay in the object; callers cannot take a
  // failed parse to mean an unchanged response.
  EXPECT_FALSE(resp.Parse(document));
  EXPECT_EQ(resp.orgID, "o1");
  EXPECT_EQ(resp.allowShowQuickContacts_B, "true");
  // Still 0 although its text was read as "true": reading the text and deriving the flag are
  // separate steps, and the second one never ran.
  EXPECT_EQ(resp.allowShowQuickContacts, 0);
  EXPECT_EQ(resp.ORG_BASE::viewContactPhoto, 0);
  EXPECT_EQ(resp.upgradeOptional, 0);
}

TEST(InitialConfig, ReadsAnyPrefix) {
  // Neither the root name nor the depth is fixed: here the prefix is three levels deep under
  // another root, and the document has no status block.
  CInitialConfigResp resp("/envelope/body/config/");
  ASSERT_TRUE(
      resp.Parse("<envelope><body><config><org><orgID>o7</orgID></org>"
                 "<ProbeAccess><HasSpaces><access>true</access></HasSpaces></ProbeAccess>"
                 "</config></body></envelope>"));
  EXPECT_EQ(resp.orgID, "o7");
  EXPECT_EQ(resp.hasSpaces, 1);
  // Its element is absent, so the 1 comes from the not-false rule and shows that the rules ran on
  // closing <config>.
  EXPECT_EQ(resp.allowShowQuickContacts, 1);
}

TEST(InitialConfig, CopiesKeepEveryValue) {
  CInitialConfigResp original(kPrefix);
  ASSERT_TRUE(original.Parse(wapi_test::read_document("wapi_config/initial_config.xml")));
  const auto values = dump(original);

  CInitialConfigResp copy(original);
  EXPECT_EQ(dump(copy), values);

  // Starts with a prefix that the next document does not contain. That parse still succeeds, so
  // the assignment has to replace the values of an object that has already been used.
  CInitialConfigResp assigned("/elsewhere/");
  ASSERT_TRUE(assigned.Parse(answer(zlt("showQuickContacts_B", "true"))));
  assigned = original;
  EXPECT_EQ(dump(assigned), values);

  // The copies own their values: changing the original changes neither.
  original.outlookItems.clear();
  // Together with the cleared list, this changes one sequence and one text, so storage shared with
  // either copy would show up in the dumps.
  original.orgID = "changed";
  EXPECT_EQ(dump(copy), values);
  EXPECT_EQ(dump(assigned), values);
}

}  // namespace
