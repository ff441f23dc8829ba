// mevhelp parse on the sign-in walk-through's sample answers: each kind's JSON carries the
// values that the response class reads, where the layout promises them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"
#include "tools/tool_runner.h"

namespace {

using nlohmann::json;
using tool_test::answer;
using tool_test::run_tool;

// Runs the mevhelp parse command as a child process on XML answers and checks the JSON that it
// prints. Each row of kCases pairs a command line with the spots of the output that matter to it.
// ToolParseSampleTest passes the row to run_tool, insists on exit status 0 and empty standard
// error, then looks up each JSON pointer and compares the value. Two separate tests cover the
// order of the top-level groups, and nested records from a Latin-1 document that the test writes
// itself. The tests share nothing but the constant table.
struct ParseCase {
  // Becomes the last part of the generated test's name, so it must be unique in the table and hold
  // only letters, digits and underscores; GoogleTest refuses other names.
  const char* name;
  // The words after the program name; the last one is checked for "-" by the test body. A --path
  // without a leading slash is expected to come back joined to the prefix and closed with a slash:
  // sessionTicket turns into /zltapi/return/sessionTicket/, and nothing/here/ gets no second
  // slash. The absolute paths in the table come back unchanged, whatever the prefix.
  std::vector<std::string> args;
  // JSON pointer -> expected value.
  std::vector<std::pair<const char*, json>> expect;
  // GoogleTest prints a parameter through this operator, so a failure shows the case's name
  // instead of a dump of the object.
  friend std::ostream& operator<<(std::ostream& out, const ParseCase& c) { return out << c.name; }
};

// Several rows pin a raw text beside the value derived from it: actionCode " +3" gives
// actionCodeValue 3, and minP2PPort "5000" gives the number 5000. A prefix that matches nothing is
// not an error: IsSuccess stays 1, texts are empty and flags are 0. An absent path in a list keeps
// its place as "", so values still line up with paths. The literal "/zlt\xff" "api/" is split
// because a hex escape runs on through every hex digit, and the "a" of "api" would join it.
const ParseCase kCases[] = {
    {"login",
     {"parse", "login", answer("login.xml")},
     {{"/class", "CXMLWapiLoginResponse"},
      {"/IsSuccess", 1},
      {"/CXMLWapiMessage/result", "Success"},
      {"/CXMLWapiLoginResponse/cred", "c2FtcGxlLWNyZWRlbnRpYWwtZm9yLWFsaWNl"},
      {"/CXMLWapiLoginResponse/userID", "1001"},
      {"/CXMLWapiLoginResponse/willexpire", "false"},
      {"/CXMLWapiLoginResponse/changepasswordtoken", ""}}},
    {"login_failed",
     {"parse", "login", answer("login_failed.xml")},
     {{"/IsSuccess", 0},
      {"/CXMLWapiMessage/result", "Failure"},
      {"/CXMLWapiMessage/exceptionID", "wapi.login.invalid_credentials"},
      {"/CXMLWapiMessage/reason", "The user name or password is not correct."},
      {"/CXMLWapiMessage/cascadingExceptionID", "4011"},
      {"/CXMLWapiMessage/message", ""},
      {"/CXMLWapiLoginResponse/cred", ""}}},
    {"login_from_stdin_dash", {"parse", "login", "-"}, {{"/CXMLWapiMessage/result", "Success"}}},
    {"grant",
     {"parse", "grant", answer("grant_session.xml")},
     {{"/class", "CGrantSessionResp"},
      {"/IsSuccess", 1},
      {"/CGrantSessionResp/site", "meet.example.test"},
      {"/CGrantSessionResp/username", "alice"},
      {"/CGrantSessionResp/sessionTicket", "TKT-7f3a9c1e-4b2d"},
      {"/CGrantSessionResp/password", ""},
      {"/CGrantSessionResp/centerIntegration", "true"},
      {"/CGrantSessionResp/createtime", "2026-12-22T09:00:00Z"},
      {"/CGrantSessionResp/timetolive", "3600"}}},
    {"string_relative_path",
     {"parse", "string", "--path", "sessionTicket", answer("grant_session.xml")},
     {{"/class", "return_str_resp"},
      {"/path", "/zltapi/return/sessionTicket/"},
      {"/return_str_resp/value", "TKT-7f3a9c1e-4b2d"}}},
    {"string_absolute_path_under_another_prefix",
     {"parse", "string", "--prefix=/zltapi/response/", "--path",
      "/zltapi/response/additionalInfo/centerIntegration/", answer("grant_session.xml")},
     {{"/path", "/zltapi/response/additionalInfo/centerIntegration/"},
      {"/return_str_resp/value", "true"}}},
    {"strings_in_order_with_an_absent_one",
     {"parse", "strings", "--path", "site", "--path", "nothing/here/", "--path",
      "/zltapi/response/result/", answer("grant_session.xml")},
     {{"/paths",
       {"/zltapi/return/site/", "/zltapi/return/nothing/here/", "/zltapi/response/result/"}},
      {"/simple_strings_resp/values", {"meet.example.test", "", "SUCCESS"}}}},
    {"strings_without_paths",
     {"parse", "strings", answer("grant_session.xml")},
     {{"/paths", json::array()}, {"/simple_strings_resp/values", json::array()}}},
    {"initial",
     {"parse", "initial", answer("initial_config.xml")},
     {{"/class", "CInitialConfigResp"},
      {"/POLICY_BASE/encodingFlags", 4},
      {"/POLICY_BASE/hasSpaces", 1},
      {"/USER_BASE/displayName", "Alice Example"},
      {"/ORG_BASE/orgID", "42"},
      {"/ORG_BASE/userIMVisibility", 1},
      {"/ORG_BASE/viewContactPhoto", 1},
      {"/CInitialConfigResp/viewContactPhoto", "true"},
      {"/UpgradeVersionInfo/actionCode", " +3"},
      {"/UpgradeVersionInfo/actionCodeValue", 3},
      {"/UpgradeVersionInfo/ruleTypeValue", 2},
      {"/UpgradeVersionInfo/upgradeOptional", 1},
      {"/InitialConfig/showQuickContacts", 1},
      {"/InitialConfig/allowShowObserverGroup", 0},
      {"/InitialConfig/allowOutstandingInvitation", 1},
      {"/InitialConfig/imLoggingEnabled", 1},
      {"/InitialConfig/outlookItems",
       {{{"key", "addin"}, {"value", "enabled"}}, {{"key", "sync"}, {"value", "15"}}}},
      {"/InitialConfig/reservedPairList", json::array()},
      {"/CInitialConfigResp/prefix", "/zltapi/return/"},
      {"/CInitialConfigResp/invitedByJID", "bob@example.test"},
      {"/CInitialConfigResp/invitees",
       {{{"email", "carol@example.test"}, {"token", "inv-002"}},
        {{"email", "dave@example.test"}, {"token", "inv-003"}}}},
      {"/CInitialConfigResp/itemKey", ""}}},
    {"initial_under_an_absent_prefix_derives_nothing",
     {"parse", "initial", "--prefix", "/zltapi/elsewhere/", answer("initial_config.xml")},
     {{"/IsSuccess", 1},
      {"/CInitialConfigResp/prefix", "/zltapi/elsewhere/"},
      {"/ORG_BASE/orgID", ""},
      {"/InitialConfig/allowOutstandingInvitation", 0}}},
    {"bytes_that_are_not_utf8_show_as_replacement_characters",
     {"parse", "strings", "--prefix",
      "/zlt\xff"
      "api/",
      "--path", "a\xc3", answer("login.xml")},
     {{"/paths", {"/zlt\uFFFDapi/a\uFFFD/"}}, {"/simple_strings_resp/values", {""}}}},
    {"upgrade",
     {"parse", "upgrade", answer("initial_config.xml")},
     {{"/class", "get_upgrade_info_resp"},
      {"/UpgradeVersionInfo/clientVersionNumber", "8.5.2.1100"},
      {"/UpgradeVersionInfo/actionCodeValue", 3},
      {"/UpgradeVersionInfo/upgradeOptional", 0},
      {"/get_upgrade_info_resp/actionType", "Optional Upgrade"},
      {"/get_upgrade_info_resp/AutomaticUpdates", ""}}},
    {"additional",
     {"parse", "additional", answer("additional_config.xml")},
     {{"/class", "CAdditionalConfigResp"},
      {"/CUserConfigInfo/homeGroupID", "g-7"},
      {"/CUserConfigInfo/clientVersion", "8.5"},
      {"/CUserConfigInfo/reservedUserFlag", 1},
      {"/ORG_INFO/blockedURLs", {"ads.example.net"}},
      {"/ORG_INFO/blockedFileTypes", {"exe", "scr"}},
      {"/ORG_INFO/minP2PPort", 5000},
      {"/ORG_INFO/enableUCIntegration", 1},
      {"/ORG_INFO/enterpriseDirectory", 1},
      {"/CAdditionalConfigResp/minP2PPort", "5000"},
      {"/CAdditionalConfigResp/isActive", "true"},
      {"/CAdditionalConfigResp/reservedText22", ""},
      {"/POLICY_INFO/domains", "example.test,example.org"},
      {"/POLICY_INFO/IMInt", 1},
      {"/POLICY_INFO/VoIPInt", 0},
      {"/POLICY_INFO/AllowBroadcast", 0},
      {"/POLICY_INFO/AllowBroadcastExt", 0},
      {"/POLICY_INFO/orbEnable", true},
      {"/POLICY_INFO/voipEnabled", true},
      {"/CTriPolicy/IMInt", "true"},
      {"/CTriPolicy/VoIPExt", "TRUE"},
      {"/CTriPolicy/AllowBroadcastExt", "false"}}},
    {"profile_reads_the_listing_users_as_full_profiles",
     {"parse", "profile", "--prefix", "/zltapi/return/data/users/", answer("user_profiles.xml")},
     {{"/class", "CUserProfileResp"},
      {"/CUserProfileResp/profiles/0/userID", "1002"},
      {"/CUserProfileResp/profiles/0/viewable", false},
      {"/CUserProfileResp/profiles/0/jobTitle", ""},
      {"/CUserProfileResp/profiles/1/userName", "carol"},
      {"/CUserProfileResp/profiles/1/phones", json::array()},
      {"/USER_PROFILE/viewable", true}}},
    {"minprofile",
     {"parse", "minprofile", answer("user_profiles.xml")},
     {{"/class", "CUserMinProfileResp"},
      {"/CUserMinProfileResp/accessTime", "2026-12-22T09:00:00Z"},
      {"/CUserMinProfileResp/profiles/0/viewable", true},
      {"/CUserMinProfileResp/profiles/0/jobTitle", "Engineer"},
      {"/CUserMinProfileResp/profiles/0/phones",
       {{{"number", "+1 555 0100"},
         {"displayNumber", ""},
         {"countryCode", ""},
         {"type", 1},
         {"preferred", false}},
        {{"number", "+1 555 0101"},
         {"displayNumber", ""},
         {"countryCode", ""},
         {"type", 3},
         {"preferred", false}}}},
      {"/CUserMinProfileResp/profiles/1/viewable", false},
      {"/CUserMinProfileResp/profiles/1/phones/0/type", 2},
      {"/CUserMinProfileResp/profiles/1/phones/1/number", "7003"},
      {"/CUserMinProfileResp/profiles/1/phones/1/type", 4},
      {"/CUserMinProfileResp/homePhone", ""}}},
    {"sites",
     {"parse", "sites", answer("sites.xml")},
     {{"/class", "CGetZltAccountsResp"},
      {"/CGetZltAccountsResp/sites",
       {{{"url", "https://meet.example.test/"},
         {"description", "Main conferencing site"},
         {"kind", 2}},
        {{"url", "https://hidden.example.test/"}, {"description", "Internal site"}, {"kind", 3}}}},
      {"/CGetZltAccountsResp/userSites/0/url", "https://meet.example.test/alice"},
      {"/CGetZltAccountsResp/userSites/1/kind", 0},
      {"/CGetZltAccountsResp/defaultUISiteURL", "https://meet.example.test/ui"},
      {"/CGetZltAccountsResp/websiteURL", "https://alice.example.test/"},
      {"/CGetZltAccountsResp/status", ""}}},
};

class ToolParseSampleTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ToolParseSampleTest, PrintsTheFieldsAsJson) {
  const ParseCase& c = GetParam();
  // Standard input carries the login answer for the "-" case; the others name a file.
  std::string input;
  // Looking at back() needs at least one argument in each row. For the rows that name a file the
  // input stays an empty string, which gives the tool an empty standard input, not a closed one.
  if (c.args.back() == "-") {
    std::ifstream in(answer("login.xml"));
    input.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const tool_test::Run run = run_tool(c.args, input);
  // Stops here on a failed run and shows the tool's own error text, which says more than the
  // missing pointers that would follow.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Null when the output is not JSON; the first look-up below then ends the test, as null contains
  // no member.
  const json doc = run.json();
  // Only the listed pointers are compared, so a field that the tool adds does not break a row, and
  // a field that no row lists goes unchecked.
  for (const auto& [pointer, expected] : c.expect) {
    const json::json_pointer at(pointer);
    // Asked before at(), which throws on a missing member; this way the failure names the pointer
    // and prints the whole output.
    ASSERT_TRUE(doc.contains(at)) << pointer << " is missing in\n" << run.out;
    // The comparison respects JSON types: the number 1 and true differ, so a row must say 1 for
    // IMInt but true for orbEnable. Braces in the table follow the library's rule: a list whose
    // elements are all pairs starting with a string is an object, other lists are arrays. So
    // {"exe", "scr"} is an array of two texts, while {{"key", "sync"}, {"value", "15"}} is one
    // object. Empty arrays are written json::array(), since empty braces would make null.
    EXPECT_EQ(doc.at(at), expected) << pointer;
  }
}

// The last argument replaces GoogleTest's running index by the row's name, so that a single row
// can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Answers, ToolParseSampleTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The layout: "class", "IsSuccess", then one object per declaring class or record in base
// order, so that the two IMInt (raw text and derived flag) stay apart.
TEST(ToolParseLayoutTest, GroupsFollowTheBaseOrder) {
  const tool_test::Run run = run_tool({"parse", "additional", answer("additional_config.xml")});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> keys;
  // Parsed again from the text because the plain json type that Run::json returns sorts its keys:
  // "CAdditionalConfigResp" would come first and the lower-case "class" last, whatever the tool
  // printed. ordered_json keeps the order of the text.
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(run.out);
  for (const auto& item : doc.items()) {
    keys.push_back(item.key());
  }
  // The whole list is compared, so a missing, extra or moved group fails. The parentheses around
  // the vector keep the macro from taking the commas in the braces as separators of its own
  // arguments.
  EXPECT_EQ(keys, (std::vector<std::string>{"class", "IsSuccess", "CXMLWapiMessage", "USER_BASE",
                                            "CUserConfigInfo", "ORG_BASE", "ORG_INFO",
                                            "POLICY_INFO", "CTriPolicy", "CAdditionalConfigResp"}));
}

// Records nested in records: a full profile with typed phones and e-mails and a company
// address; and a Latin-1 document, whose texts reach the JSON as UTF-8.
TEST(ToolParseNestedTest, FullProfileRecordsAndConvertedText) {
  const testing_files::TempFolder scratch;
  // Byte E9 is "é" in ISO-8859-1, as the XML declaration states, and would not be valid UTF-8
  // before the "e" that follows it. It sits in an ordinary literal between the raw ones because
  // raw strings do not process escapes, and it ends there because the next letter, "e", is a hex
  // digit and would be taken into the escape.
  const std::string file =
      scratch.write("profile.xml", R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<zltapi><return><user>
  <userID>7</userID><displayName>Ren)"
                                   "\xE9"
                                   R"(e</displayName>
  <ext><ZLT><firstName>Ren)"
                                   "\xE9"
                                   R"(e</firstName><profile>
    <phoneNumbers><phoneNumber><phoneType>mobilephone</phoneType><number>+33 1</number>
      <preferred>TRUE</preferred><countryCode>33</countryCode></phoneNumber></phoneNumbers>
    <emails><email><emailType>HomeEmail</emailType><email>r@example.test</email></email></emails>
    <addresses><address><addressType>CompanyAddr</addressType><city>Lyon</city></address></addresses>
  </profile></ZLT></ext>
</user></return></zltapi>)");
  const tool_test::Run run = run_tool({"parse", "profile", file});
  ASSERT_EQ(run.status, 0) << run.err;
  // run.json() returns a temporary, and at() gives a reference into it, so the record is copied; a
  // reference kept here would outlive the document. A missing record makes at() throw, which
  // GoogleTest reports as a failure.
  const json user = run.json().at(json::json_pointer("/CUserProfileResp/profiles/0"));
  EXPECT_EQ(user.at("displayName"), "Ren\u00e9e");
  EXPECT_EQ(user.at("firstName"), "Ren\u00e9e");
  EXPECT_EQ(user.at("viewable"), true);
  // Compares the complete record, so an extra or missing member fails too. The phone type text
  // "mobilephone" is expected as 3, "TRUE" as a real boolean, and the display number, which the
  // document does not give, as an empty text. In the same way "HomeEmail" is expected as 2 below.
  EXPECT_EQ(user.at("phones"), json::parse(R"([{"number": "+33 1", "displayNumber": "",
      "countryCode": "33", "type": 3, "preferred": true}])"));
  EXPECT_EQ(user.at("emails"), json::parse(R"([{"email": "r@example.test", "type": 2}])"));
  EXPECT_EQ(user.at("companyAddress").at("city"), "Lyon");
  // The document gives no country, yet the member must exist with an empty text; at() would throw
  // if it were left out.
  EXPECT_EQ(user.at("companyAddress").at("country"), "");
}

}  // namespace
