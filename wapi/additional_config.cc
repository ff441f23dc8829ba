// CAdditionalConfigResp: the additional configuration.
#include "mevhelp/wapi/additional_config.h"

#include "utils/text/decimal_field.h"
#include "wapi/config_flags.h"
#include "wapi/selector_table.h"

namespace {

using mevhelp::utils::decimal_value;
using mevhelp::utils::equals_ignoring_case;
using mevhelp::wapi::not_false_test;
using mevhelp::wapi::true_test;

using R = CAdditionalConfigResp;

// Ids that the node-list rows of kSelectors carry in place of a text member. They come back as the
// id argument of OnEndNodeListEvent, where each needs its own case: an id without one falls to the
// default and changes nothing there. The underlying type matches that parameter.
enum : unsigned int {
  kDomainList = 4100,
  kBlockedUrlList = 4101,
  kBlockedFileTypeList = 4102,
  kOrgList = 4103,
  kProbeAccessList = 4104,
};

// String literals that the compiler joins to the literal after them, so MEV_O "siteUrl/" becomes
// "org/ext/ZLT/siteUrl/". They are undefined again right after the table.
#define MEV_O "org/ext/ZLT/"
#define MEV_R "org/ext/ZLTCR/organizationAttributes/"
#define MEV_PA "ProbeAccess/"

// The text selectors and node lists, in registration order.
const mevhelp::wapi::Selector<R> kSelectors[] = {
    {"user/homeGroupID/", &R::homeGroupID},
    {"user/isActive/", &R::isActive},
    {"user/ISProviders/ISProvider/ISProviderID/", &R::ISProviderID},
    {"user/ext/ZLT/mmnAV/ZoltaID/", &R::ZoltaID},
    {"user/ext/ZLT/mmnAV/Password/", &R::Password},
    {"user/ext/ZLT/mmnAV/ZoltaAVToken/", &R::ZoltaAVToken},
    {"user/ext/ZLT/mmnAV/ZoltaDesktopShareURL/", &R::ZoltaDesktopShareURL},
    {"user/ext/ZLT/mmnAV/ZoltaAudioOrVisualURL/", &R::ZoltaAudioOrVisualURL},
    {"user/ext/ZLT/firstName/", &R::firstName},
    {"user/ext/ZLT/middleName/", &R::middleName},
    {"user/ext/ZLT/lastName/", &R::lastName},
    {"user/ext/ZLT/hostName/", &R::hostName},
    {"user/ext/ZLT/websiteURL/", &R::websiteURL},
    {"user/ext/ZLT/hostPassword/", &R::hostPassword},
    {"user/ext/ZLT/client/version/", &R::clientVersion},
    {"user/ext/ZLT/client/build/", &R::clientBuild},
    {"user/ext/ZLT/clickToCall/url/", &R::clickToCallURL},
    {"user/ext/ZLT/clickToCall/account/", &R::clickToCallAccount},
    {"user/ext/ZLT/clickToCall/password/", &R::clickToCallPassword},
    {"org/domains/domain/domainName/", &R::domainName},
    {"org/domains/domain/", nullptr, kDomainList},
    {MEV_O "searchGrpPresence/", &R::searchGrpPresence},
    {MEV_O "forgetPasswordURL/", &R::forgetPasswordURL},
    {MEV_O "siteUrl/", &R::siteUrl},
    {MEV_O "registrationURL/", &R::registrationURL},
    {MEV_O "connectSupportURL/", &R::connectSupportURL},
    {MEV_O "sametimeURL/", &R::sametimeURL},
    {MEV_O "voxaCallManager/", &R::voxaCallManager},
    {MEV_O "enableClick2Call/", &R::enableClick2Call},
    {MEV_O "VOXA/voicemail/isEnabled/", &R::voxaVoicemailIsEnabled},
    {MEV_O "VOXA/voicemail/allowManualSetting/", &R::voxaVoicemailAllowManualSetting},
    {MEV_O "VOXA/voicemail/voicePort/", &R::voxaVoicemailVoicePort},
    {MEV_O "zltcenter/enableMeeting_B/", &R::enableMeeting_B},
    {MEV_O "disableOfflineMessage_B/", &R::disableOfflineMessage_B},
    {MEV_O "domainWhiteList/", &R::domainWhiteList},
    {MEV_O "VOXA/TELIConnect/downloadLinkEnable_B/", &R::downloadLinkEnable_B},
    {MEV_O "VOXA/TELIConnect/downloadLinkURL/", &R::downloadLinkURL},
    {MEV_O "blockedURLs/blockURL/", &R::blockURL},
    {MEV_O "blockedURLs/blockURL/", nullptr, kBlockedUrlList},
    {MEV_O "blockedFileTypes/blockedFileType/", &R::blockedFileType},
    {MEV_O "blockedFileTypes/blockedFileType/", nullptr, kBlockedFileTypeList},
    {"org/ext/ZLT/P2PPort/enablePortConfig_B/", &R::enablePortConfig_B},
    {"org/ext/ZLT/P2PPort/minP2PPort/", &R::minP2PPort},
    {"org/ext/ZLT/P2PPort/maxP2PPort/", &R::maxP2PPort},
    {"org/ext/ZLT/AVServer/enableExternalAV_B/", &R::enableExternalAV_B},
    {"org/ext/ZLT/zltcenter/enableMeeting_B/", &R::enableMeeting_B},
    {MEV_R "enterpriseDirectory_B/", &R::enterpriseDirectory_B},
    {MEV_R "enableSametime_B/", &R::enableSametime_B},
    {MEV_R "AOLFederation_B/", &R::AOLFederation_B},
    {MEV_R "enableUCIntegration_B/", &R::enableUCIntegration_B},
    {MEV_R "CorvelCluster/", &R::CorvelCluster},
    {MEV_R "connectHelpURL/", &R::connectHelpURL},
    {"org/", nullptr, kOrgList},
    {MEV_PA "VoIPInt/access/", &CTriPolicy::VoIPInt},
    {MEV_PA "VoIPExt/access/", &CTriPolicy::VoIPExt},
    {MEV_PA "IMIntWhitelist/access/", &CTriPolicy::IMIntWhitelist},
    {MEV_PA "IMInt/access/", &CTriPolicy::IMInt},
    {MEV_PA "IMExt/access/", &CTriPolicy::IMExt},
    {MEV_PA "VideoInt/access/", &CTriPolicy::VideoInt},
    {MEV_PA "VideoExt/access/", &CTriPolicy::VideoExt},
    {MEV_PA "FileTransferInt/access/", &CTriPolicy::FileTransferInt},
    {MEV_PA "FileTransferExt/access/", &CTriPolicy::FileTransferExt},
    {MEV_PA "CanDevelop/access/", &CTriPolicy::CanDevelop},
    {MEV_PA "RemoteControlInt/access/", &CTriPolicy::RemoteControlInt},
    {MEV_PA "RemoteControlExt/access/", &CTriPolicy::RemoteControlExt},
    {MEV_PA "DisableIMCatchInt/access/", &CTriPolicy::DisableIMCatchInt},
    {MEV_PA "DisableIMCatchExt/access/", &CTriPolicy::DisableIMCatchExt},
    {MEV_PA "LocalArchive/access/", &CTriPolicy::LocalArchive},
    {MEV_PA "DesktopShareInt/access/", &CTriPolicy::DesktopShareInt},
    {MEV_PA "DesktopShareExt/access/", &CTriPolicy::DesktopShareExt},
    {MEV_PA "FileXferVirusScan/access/", &CTriPolicy::FileXferVirusScan},
    {MEV_PA "create-workspace/access/", &CTriPolicy::createWorkspace},
    {MEV_PA "ORBEnable/access/", &R::ORBEnable},
    {MEV_PA "ManageProfile/access/", &CTriPolicy::ManageProfile},
    {MEV_PA "ManageViewProfileSetting/access/", &CTriPolicy::ManageViewProfileSetting},
    {MEV_PA "ScreenCaptureEnable/access/", &CTriPolicy::ScreenCaptureEnable},
    {MEV_PA "ScreenCaptureEnableExt/access/", &CTriPolicy::ScreenCaptureEnableExt},
    {MEV_PA "AllowBroadcast/access/", &CTriPolicy::AllowBroadcast},
    {MEV_PA "AllowBroadcastExt/access/", &CTriPolicy::AllowBroadcastExt},
    {MEV_PA "SendToDirectoryEnable/access/", &CTriPolicy::SendToDirectoryEnable},
    {MEV_PA, nullptr, kProbeAccessList},
    {MEV_PA "TELIServerSettingMode/", &R::TELIServerSettingMode},
    {MEV_PA "allowManualSetting/", &R::allowManualSetting},
    {MEV_PA "config/voicemail/allowManualSetting/", &R::voicemailAllowManualSetting},
    {MEV_PA "config/voicemail/isEnabled/", &R::voicemailIsEnabled},
    {MEV_PA "config/voicemail/voiceServer/", &R::voicemailVoiceServer},
    {MEV_PA "config/voicemail/voiceProtocol/", &R::voicemailVoiceProtocol},
    {MEV_PA "config/voicemail/voicePort/", &R::voicemailVoicePort},
    {MEV_PA "VOXAServiceType/", &R::VOXAServiceType},
};

#undef MEV_O
#undef MEV_R
#undef MEV_PA

// A POLICY_INFO flag and the CTriPolicy access text it is derived from.
struct PolicyFlag {
  // Pointers to members, so that one loop can set a whole group of flags: flags.*p.flag picks the
  // member in the object at hand. The compiler checks only the types, so a row that pairs a flag
  // with the wrong text still compiles.
  int POLICY_INFO::*flag;
  TX::CStringT CTriPolicy::*text;
};

// True-tests when the ProbeAccess element closes, before CanDevelop.
const PolicyFlag kAccessTrueTests[] = {
    {&POLICY_INFO::IMInt, &CTriPolicy::IMInt},
    {&POLICY_INFO::IMExt, &CTriPolicy::IMExt},
    {&POLICY_INFO::IMIntWhitelist, &CTriPolicy::IMIntWhitelist},
    {&POLICY_INFO::DisableIMCatchInt, &CTriPolicy::DisableIMCatchInt},
    {&POLICY_INFO::DisableIMCatchExt, &CTriPolicy::DisableIMCatchExt},
    {&POLICY_INFO::LocalArchive, &CTriPolicy::LocalArchive},
    {&POLICY_INFO::VoIPInt, &CTriPolicy::VoIPInt},
    {&POLICY_INFO::VoIPExt, &CTriPolicy::VoIPExt},
    {&POLICY_INFO::VideoInt, &CTriPolicy::VideoInt},
    {&POLICY_INFO::VideoExt, &CTriPolicy::VideoExt},
    {&POLICY_INFO::DesktopShareInt, &CTriPolicy::DesktopShareInt},
    {&POLICY_INFO::DesktopShareExt, &CTriPolicy::DesktopShareExt},
    {&POLICY_INFO::RemoteControlInt, &CTriPolicy::RemoteControlInt},
    {&POLICY_INFO::RemoteControlExt, &CTriPolicy::RemoteControlExt},
    {&POLICY_INFO::FileTransferInt, &CTriPolicy::FileTransferInt},
    {&POLICY_INFO::FileTransferExt, &CTriPolicy::FileTransferExt},
};

// True-tests after CanDevelop.
const PolicyFlag kLaterAccessTrueTests[] = {
    {&POLICY_INFO::FileXferVirusScan, &CTriPolicy::FileXferVirusScan},
    {&POLICY_INFO::createWorkspace, &CTriPolicy::createWorkspace},
    {&POLICY_INFO::ManageProfile, &CTriPolicy::ManageProfile},
    {&POLICY_INFO::ManageViewProfileSetting, &CTriPolicy::ManageViewProfileSetting},
};

// Not-false tests after the fallbacks.
const PolicyFlag kAccessNotFalseTests[] = {
    {&POLICY_INFO::AllowBroadcast, &CTriPolicy::AllowBroadcast},
    {&POLICY_INFO::AllowBroadcastExt, &CTriPolicy::AllowBroadcastExt},
    {&POLICY_INFO::ScreenCaptureEnable, &CTriPolicy::ScreenCaptureEnable},
    {&POLICY_INFO::ScreenCaptureEnableExt, &CTriPolicy::ScreenCaptureEnableExt},
    {&POLICY_INFO::SendToDirectoryEnable, &CTriPolicy::SendToDirectoryEnable},
};

// Moves a non-empty working text to the end of `list`; an empty one is dropped.
void gather_non_empty(TX::CStringT& working, std::vector<TX::CStringT>& list) {
  // An element without text adds nothing, so no empty entry gets into the list from here.
  if (working.empty()) return;
  list.push_back(working);
  // push_back has stored a copy, so the working text can be emptied. Without this, an element with
  // no text would add the previous entry a second time.
  working.clear();
}

}  // namespace

// Keeps the prefix and registers the kSelectors rows for this object. The bases and members are
// built before the body runs, so the rows refer to finished members.
CAdditionalConfigResp::CAdditionalConfigResp(const TX::CStringT& prefix_path)
    : prefix(prefix_path) {
  mevhelp::wapi::register_selectors(*this, prefix, kSelectors);
}

// The defaulted copy operations go base by base and member by member and do not call
// register_selectors, so a copy has only what its bases and members copy for themselves.
CAdditionalConfigResp::CAdditionalConfigResp(const CAdditionalConfigResp& other) = default;
CAdditionalConfigResp& CAdditionalConfigResp::operator=(const CAdditionalConfigResp& other) =
    default;
CAdditionalConfigResp::~CAdditionalConfigResp() = default;

// Turns the texts gathered so far into results, after the base class has had the event. The domain
// and blocked-item cases take one element's text from a working member and empty it for the next
// element. The org/ and ProbeAccess/ cases derive their values from many texts at once, which
// works because an XML element closes after its children.
void CAdditionalConfigResp::OnEndNodeListEvent(unsigned int id) {
  CXMLWapiMessage::OnEndNodeListEvent(id);
  switch (id) {
    case kDomainList:
      // The comma goes in only when something is already there: "a.com" and then "b.com" give
      // "a.com" and then "a.com,b.com". Unlike the blocked lists, an empty name is appended too,
      // so after "a.com" it leaves "a.com,".
      if (!domains.empty()) domains += ",";
      domains += domainName;
      // Emptied so that a following domain without a name does not repeat this one.
      domainName.clear();
      break;
    case kBlockedUrlList:
      gather_non_empty(blockURL, blockedURLs);
      break;
    case kBlockedFileTypeList:
      gather_non_empty(blockedFileType, blockedFileTypes);
      break;
    case kOrgList:
      derive_org_values();
      break;
    case kProbeAccessList:
      derive_policy_flags();
      break;
    default:
      break;
  }
}

// Converts the org texts into the flags and port numbers of ORG_INFO. Texts such as siteUrl need
// no step here, because their selector fills the ORG_INFO member directly. The test is chosen per
// setting: enableUCIntegration, downloadLinkEnable and enableMeeting take the not-false test, the
// other flags the true test, so a new setting needs a deliberate choice between them.
void CAdditionalConfigResp::derive_org_values() {
  enterpriseDirectory = true_test(enterpriseDirectory_B);
  disableOfflineMessage = true_test(disableOfflineMessage_B);
  reservedOrgFlag = true_test(reservedText1);
  // The response has a text member of the same name that hides the one in ORG_INFO. The qualified
  // name on the left is the flag, the plain name in the call is the text; without the qualifier
  // the assignment would go to the text.
  ORG_INFO::enableClick2Call = true_test(enableClick2Call);
  enableSametime = true_test(enableSametime_B);
  AOLFederation = true_test(AOLFederation_B);
  enableUCIntegration = not_false_test(enableUCIntegration_B);
  ORG_INFO::searchGrpPresence = true_test(searchGrpPresence);
  downloadLinkEnable = not_false_test(downloadLinkEnable_B);
  enablePortConfig = true_test(enablePortConfig_B);
  enableExternalAV = true_test(enableExternalAV_B);
  enableMeeting = not_false_test(enableMeeting_B);
  // Qualified for the same reason as enableClick2Call: the argument is the response's own text,
  // the target the number in ORG_INFO.
  ORG_INFO::minP2PPort = decimal_value(minP2PPort);
  ORG_INFO::maxP2PPort = decimal_value(maxP2PPort);
}

// Sets the POLICY_INFO flags from the access texts of CTriPolicy, mostly by walking the tables
// above. Each pass writes its own flags from its own texts, so the one order that matters is that
// the two fallbacks run before the last loop, which reads the texts they may fill.
void CAdditionalConfigResp::derive_policy_flags() {
  // Both bases have members with the same names, such as IMInt, so the bare name would be
  // ambiguous here. Each reference looks names up in one base only.
  POLICY_INFO& flags = *this;
  CTriPolicy& texts = *this;
  for (const PolicyFlag& p : kAccessTrueTests) flags.*p.flag = true_test(texts.*p.text);
  // CanDevelop takes a different test from the table rows before and after it, hence its own line.
  flags.CanDevelop = not_false_test(texts.CanDevelop);
  for (const PolicyFlag& p : kLaterAccessTrueTests) flags.*p.flag = true_test(texts.*p.text);
  // A missing Ext text takes over the plain one, so both flags then come out the same: with
  // AllowBroadcast "false" and no AllowBroadcastExt, both are tested on "false". An Ext text that
  // is present is kept. The copy stays in the text member, so later readers of AllowBroadcastExt
  // see it as well.
  if (texts.AllowBroadcastExt.empty()) texts.AllowBroadcastExt = texts.AllowBroadcast;
  if (texts.ScreenCaptureEnableExt.empty()) {
    texts.ScreenCaptureEnableExt = texts.ScreenCaptureEnable;
  }
  for (const PolicyFlag& p : kAccessNotFalseTests) flags.*p.flag = not_false_test(texts.*p.text);
}

// Derives the two values that wait for the end of the document instead of the close of an element,
// so they are set even if no ProbeAccess element was met.
void CAdditionalConfigResp::OnEndParse() {
  CXMLWapiMessage::OnEndParse();
  orbEnable = not_false_test(ORBEnable) != 0;
  const CTriPolicy& texts = *this;
  // Reads the access texts and not the derived VoIP flags, so it does not depend on
  // derive_policy_flags having run. One of the two is enough: "TRUE" for VoIPInt with an empty
  // VoIPExt gives true, and two empty texts give false.
  voipEnabled =
      equals_ignoring_case(texts.VoIPInt, "true") || equals_ignoring_case(texts.VoIPExt, "true");
}
