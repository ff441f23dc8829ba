// CAdditionalConfigResp: every path under the prefix, the lists gathered as their elements
// close, the org and ProbeAccess rules, the end-of-parse flags and copies.
#include "mevhelp/wapi/additional_config.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "wapi/documents.h"
#include "wapi/fields.h"

namespace {

using wapi_test::dump;

// Must name the same elements that answer() wraps around a body; otherwise nothing in the body is
// read and the rows would see only default values.
const char kPrefix[] = "/zltapi/return/";

std::string answer(const std::string& body) {
  return "<zltapi><return>" + body + "</return></zltapi>";
}

TEST(AdditionalConfig, ReadsEveryElementOfAFullAnswer) {
  CAdditionalConfigResp resp(kPrefix);
  ASSERT_TRUE(resp.Parse(wapi_test::read_document("wapi_config/additional_config.xml")))
      << resp.ErrorMessage();
  // This document is compared with a complete list of expected values, while the rule rows below
  // check only the fields they name.
  wapi_test::expect_fields(resp,
                           wapi_test::read_expected("wapi_config/additional_config.expected"));
  EXPECT_EQ(resp.IsSuccess(), 1);
}

// Each body is the content of the prefix element.
using RuleCase = wapi_test::FragmentCase;

class AdditionalConfigRules : public testing::TestWithParam<RuleCase> {};

// Each row parses into a new object, so a field that the body does not mention shows its default
// and nothing is carried over from another row.
TEST_P(AdditionalConfigRules, DeriveTheValues) {
  CAdditionalConfigResp resp(kPrefix);
  ASSERT_TRUE(resp.Parse(answer(GetParam().body))) << resp.ErrorMessage();
  wapi_test::expect_some_fields(resp, GetParam().expected);
}

// Gives each name its own domain element. The parser joins them as they close and puts a comma in
// front only when the list already holds something, so {"", "b.com"} gives "b.com" but {"a.com",
// ""} gives "a.com,". A domain without a name counts as an empty one. The blocked lists differ in
// that they skip empty entries.
std::string domains(std::initializer_list<const char*> names) {
  std::string out = "<org><domains>";
  for (const char* n : names)
    out += std::string("<domain><domainName>") + n + "</domainName></domain>";
  return out + "</domains></org>";
}
// Brings its own org element, so joining another org string to the result puts two org elements in
// one answer, as OrgCaseVariants does; the values from both must then be found in the same object.
std::string zlt(const std::string& inner) {
  return "<org><ext><ZLT>" + inner + "</ZLT></ext></org>";
}
// The text is inserted without escaping, so calls can be nested to build inner elements, as the
// port rows do with P2PPort.
std::string element(const std::string& name, const std::string& text) {
  return "<" + name + ">" + text + "</" + name + ">";
}
std::string probe(const std::string& inner) { return "<ProbeAccess>" + inner + "</ProbeAccess>"; }
// A policy's value sits in an access child, not directly in the policy element: access("IMInt",
// "true") gives <IMInt><access>true</access></IMInt>. The comparison ignores case but does not
// trim, so "tRuE" counts as true while "true " does not.
std::string access(const std::string& name, const std::string& text) {
  return "<" + name + "><access>" + text + "</access></" + name + ">";
}

// What the object holds when the answer has no org element, so these are the values set at
// construction. Compare kOrgAbsentElements, where the org element is present but empty.
const std::map<std::string, std::string> kOrgConstructed = {
    {"ORG_INFO::enableClick2Call", "0"},
    {"reservedOrgFlag", "0"},
    {"enterpriseDirectory", "0"},
    {"enableSametime", "0"},
    {"AOLFederation", "0"},
    {"enableUCIntegration", "1"},
    {"downloadLinkEnable", "0"},
    {"disableOfflineMessage", "0"},
    {"enablePortConfig", "0"},
    {"enableExternalAV", "0"},
    {"enableMeeting", "0"},
    {"ORG_INFO::searchGrpPresence", "0"},
    {"ORG_INFO::minP2PPort", "0"},
    {"ORG_INFO::maxP2PPort", "0"},
};

// An org element, even an empty one, applies the defaults for missing children. Compared with
// kOrgConstructed, downloadLinkEnable and enableMeeting change from 0 to 1, because leaving them
// out means they are on and only an explicit false turns them off. The other shared entries are
// the same in both tables.
const std::map<std::string, std::string> kOrgAbsentElements = {
    {"ORG_INFO::enableClick2Call", "0"},
    {"reservedOrgFlag", "0"},
    {"enterpriseDirectory", "0"},
    {"enableSametime", "0"},
    {"AOLFederation", "0"},
    {"enableUCIntegration", "1"},
    {"downloadLinkEnable", "1"},
    {"disableOfflineMessage", "0"},
    {"enablePortConfig", "0"},
    {"enableExternalAV", "0"},
    {"enableMeeting", "1"},
    {"ORG_INFO::searchGrpPresence", "0"},
    {"ORG_INFO::minP2PPort", "0"},
    {"ORG_INFO::maxP2PPort", "0"},
    {"domains", ""},
    {"blockedURLs", "[]"},
    {"blockedFileTypes", "[]"},
};

// Most policies are off unless their text is true, but those listed with 1 are on unless their
// text is false. orbEnable belongs to the second kind, so "off" leaves it at 1. voipEnabled
// combines two policies and becomes 1 when either VoIPInt or VoIPExt is true; "1" and "yes" do not
// count as true.
const std::map<std::string, std::string> kPolicyAbsentElements = {
    {"POLICY_INFO::IMInt", "0"},
    {"POLICY_INFO::VoIPExt", "0"},
    {"POLICY_INFO::FileTransferExt", "0"},
    {"POLICY_INFO::CanDevelop", "1"},
    {"POLICY_INFO::FileXferVirusScan", "0"},
    {"POLICY_INFO::createWorkspace", "0"},
    {"POLICY_INFO::ManageProfile", "0"},
    {"POLICY_INFO::ManageViewProfileSetting", "0"},
    {"POLICY_INFO::AllowBroadcast", "1"},
    {"POLICY_INFO::AllowBroadcastExt", "1"},
    {"POLICY_INFO::ScreenCaptureEnable", "1"},
    {"POLICY_INFO::ScreenCaptureEnableExt", "1"},
    {"POLICY_INFO::SendToDirectoryEnable", "1"},
    {"reservedPolicyFlag", "0"},
    {"orbEnable", "1"},
    {"voipEnabled", "0"},
};

// When AllowBroadcastExt is missing, or ScreenCaptureEnableExt is empty, the value comes from the
// policy without Ext, and its text is copied as written: "FALSE" stays "FALSE". An Ext value of
// its own takes precedence. Ports accept leading blanks and a sign, an empty port is 0, and one
// too large for an int stops at 2147483647. The fields that hold a single domain name or blocked
// entry are empty again after the parse. With several ISProvider elements the last ID remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdditionalConfigRules,
    testing::Values(
        RuleCase{"ThreeDomains",
                 domains({"a.com", "b.com", "c.com"}),
                 {{"domains", "a.com,b.com,c.com"}, {"domainName", ""}}},
        RuleCase{"EmptyFirstDomain", domains({"", "b.com"}), {{"domains", "b.com"}}},
        RuleCase{"EmptyLastDomain", domains({"a.com", ""}), {{"domains", "a.com,"}}},
        RuleCase{"DomainWithoutName",
                 "<org><domains><domain><domainName>a.com</domainName></domain><domain/>"
                 "</domains></org>",
                 {{"domains", "a.com,"}}},
        RuleCase{"BlockedUrlsSkipEmptyOnes",
                 zlt("<blockedURLs>" + element("blockURL", "") + element("blockURL", "http://x/") +
                     element("blockURL", "") + "</blockedURLs>"),
                 {{"blockedURLs", "[http://x/]"}, {"blockURL", ""}}},
        RuleCase{
            "BlockedFileTypesSkipEmptyOnes",
            zlt("<blockedFileTypes>" + element("blockedFileType", "exe") + "<blockedFileType/>" +
                element("blockedFileType", "com") + "</blockedFileTypes>"),
            {{"blockedFileTypes", "[exe;com]"}, {"blockedFileType", ""}}},
        RuleCase{"OrgWithoutElements", "<org/>", kOrgAbsentElements},
        RuleCase{"NoOrgElement", probe(access("IMInt", "true")), kOrgConstructed},
        RuleCase{
            "OrgCaseVariants",
            zlt(element("enableClick2Call", "TRUE") + element("searchGrpPresence", "tRUE") +
                element("disableOfflineMessage_B", "True") +
                element("zltcenter", element("enableMeeting_B", "False")) +
                element("VOXA", element("TELIConnect", element("downloadLinkEnable_B", "FALSE")))) +
                "<org><ext><ZLTCR><organizationAttributes>" +
                element("enableUCIntegration_B", "fALSE") +
                element("enterpriseDirectory_B", "true ") +
                "</organizationAttributes></ZLTCR></ext></org>",
            {{"ORG_INFO::enableClick2Call", "1"},
             {"ORG_INFO::searchGrpPresence", "1"},
             {"disableOfflineMessage", "1"},
             {"enableMeeting", "0"},
             {"downloadLinkEnable", "0"},
             {"enableUCIntegration", "0"},
             {"enterpriseDirectory", "0"}}},
        RuleCase{"PortsWithAnEmptyMaximum",
                 zlt(element("P2PPort", element("minP2PPort", "5000") + element("maxP2PPort", ""))),
                 {{"ORG_INFO::minP2PPort", "5000"}, {"ORG_INFO::maxP2PPort", "0"}}},
        RuleCase{"PortsWithSignsAndOverflow",
                 zlt(element("P2PPort", element("minP2PPort", " -12") +
                                            element("maxP2PPort", "123456789012345"))),
                 {{"ORG_INFO::minP2PPort", "-12"}, {"ORG_INFO::maxP2PPort", "2147483647"}}},
        RuleCase{"ProbeAccessWithoutElements", "<ProbeAccess/>", kPolicyAbsentElements},
        RuleCase{"NoBroadcastExtAndBroadcastFalse",
                 probe(access("AllowBroadcast", "FALSE")),
                 {{"POLICY_INFO::AllowBroadcast", "0"},
                  {"POLICY_INFO::AllowBroadcastExt", "0"},
                  {"CTriPolicy::AllowBroadcastExt", "FALSE"}}},
        RuleCase{"NoBroadcastAtAll",
                 probe(access("IMInt", "true")),
                 {{"POLICY_INFO::AllowBroadcast", "1"}, {"POLICY_INFO::AllowBroadcastExt", "1"}}},
        RuleCase{"BroadcastExtOfItsOwn",
                 probe(access("AllowBroadcast", "false") + access("AllowBroadcastExt", "true")),
                 {{"POLICY_INFO::AllowBroadcast", "0"}, {"POLICY_INFO::AllowBroadcastExt", "1"}}},
        RuleCase{
            "EmptyScreenCaptureExtFallsBack",
            probe(access("ScreenCaptureEnable", "False") + access("ScreenCaptureEnableExt", "")),
            {{"POLICY_INFO::ScreenCaptureEnable", "0"},
             {"POLICY_INFO::ScreenCaptureEnableExt", "0"},
             {"CTriPolicy::ScreenCaptureEnableExt", "False"}}},
        RuleCase{"ScreenCaptureExtOfItsOwn",
                 probe(access("ScreenCaptureEnable", "false") +
                       access("ScreenCaptureEnableExt", "TRUE")),
                 {{"POLICY_INFO::ScreenCaptureEnable", "0"},
                  {"POLICY_INFO::ScreenCaptureEnableExt", "1"}}},
        RuleCase{"AccessCaseVariants",
                 probe(access("IMInt", "TRUE") + access("IMExt", "True") +
                       access("create-workspace", "tRuE") + access("CanDevelop", "FALSE") +
                       access("SendToDirectoryEnable", "False") + access("LocalArchive", "true ")),
                 {{"POLICY_INFO::IMInt", "1"},
                  {"POLICY_INFO::IMExt", "1"},
                  {"POLICY_INFO::createWorkspace", "1"},
                  {"POLICY_INFO::CanDevelop", "0"},
                  {"POLICY_INFO::SendToDirectoryEnable", "0"},
                  {"POLICY_INFO::LocalArchive", "0"}}},
        RuleCase{"NoOrbEnable", "", {{"orbEnable", "1"}}},
        RuleCase{"OrbEnableFalse", probe(access("ORBEnable", "False")), {{"orbEnable", "0"}}},
        RuleCase{"OrbEnableOther", probe(access("ORBEnable", "off")), {{"orbEnable", "1"}}},
        RuleCase{"VoipExtOnly",
                 probe(access("VoIPInt", "false") + access("VoIPExt", "TRUE")),
                 {{"voipEnabled", "1"}, {"POLICY_INFO::VoIPInt", "0"}}},
        RuleCase{"VoipIntOnly", probe(access("VoIPInt", "True")), {{"voipEnabled", "1"}}},
        RuleCase{"VoipNeither",
                 probe(access("VoIPInt", "1") + access("VoIPExt", "yes")),
                 {{"voipEnabled", "0"}}},
        RuleCase{"NoVoip", "", {{"voipEnabled", "0"}}},
        RuleCase{"LastIsProviderWins",
                 "<user><ISProviders><ISProvider><ISProviderID>p1</ISProviderID></ISProvider>"
                 "<ISProvider><ISProviderID>p2</ISProviderID></ISProvider></ISProviders></user>",
                 {{"ISProviderID", "p2"}}}),
    [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

// Only the end-of-parse flags change when no element lies at the prefix.
TEST(AdditionalConfig, LeavesEveryValueWhenTheRootIsNotAtThePrefix) {
  const std::string document = wapi_test::read_document("wapi_config/additional_config.xml");
  CAdditionalConfigResp resp("/zltapi/other/");
  // Taken before the parse, so the comparison is with the object's own starting values rather than
  // with a fixed list.
  auto constructed = dump(resp);
  ASSERT_TRUE(resp.Parse(document)) << resp.ErrorMessage();
  auto parsed = dump(resp);
  // The parse may set these three status fields whatever the prefix is, so they are removed from
  // both sides.
  for (const char* status : {"result", "exceptionID", "reason"}) parsed.erase(status);
  for (const char* status : {"result", "exceptionID", "reason"}) constructed.erase(status);
  // The end of the parse turns orbEnable on when no text says false, even if no element matched.
  // voipEnabled is worked out there too, but with neither policy present it comes to 0 and needs
  // no adjustment here.
  constructed["orbEnable"] = "1";
  EXPECT_EQ(parsed, constructed);
}

TEST(AdditionalConfig, CopiesKeepEveryValue) {
  CAdditionalConfigResp original(kPrefix);
  ASSERT_TRUE(original.Parse(wapi_test::read_document("wapi_config/additional_config.xml")));
  // Kept as a separate snapshot because the original is changed further down.
  const auto values = dump(original);

  CAdditionalConfigResp copy(original);
  EXPECT_EQ(dump(copy), values);

  // The target already has a prefix of its own and has been through a parse, so the assignment
  // must replace existing state, not just fill a new object.
  CAdditionalConfigResp assigned("/elsewhere/");
  ASSERT_TRUE(assigned.Parse(answer(domains({"x.com"}))));
  assigned = original;
  EXPECT_EQ(dump(assigned), values);

  // Changes a list, a string and a flag in the original. If either copy shared storage with it,
  // the comparisons below would see the change.
  original.blockedURLs.clear();
  original.domains = "changed";
  original.orbEnable = true;
  EXPECT_EQ(dump(copy), values);
  EXPECT_EQ(dump(assigned), values);
}

}  // namespace
