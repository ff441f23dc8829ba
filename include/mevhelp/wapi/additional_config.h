// The additional configuration response.
//
// CAdditionalConfigResp reads the second, larger configuration answer: the user's
// conferencing and click-to-call settings, the organisation's URLs, domains, blocked URLs and
// file types, feature switches, and the access policies of the "ProbeAccess" block, both as
// raw texts (CTriPolicy) and as derived flags (POLICY_INFO).
//
//   CAdditionalConfigResp config("/zltapi/return/");
//   if (config.Parse(body) && config.IsSuccess()) {
//     use(config.domains, config.blockedURLs, config.POLICY_INFO::IMInt, config.orbEnable);
//   }
//
// Flags are derived ignoring the case of ASCII letters: a true-test flag is 1 only when its
// text is "true", a not-false flag is 1 unless its text is "false" (so 1 when absent). The
// ORG_INFO flags and ports are derived when the org element closes, the POLICY_INFO flags
// when the ProbeAccess element closes, orbEnable and voipEnabled at the end of the parse.
// Numbers are read as a leading decimal integer (optional blanks and sign; 0 without
// digits); a number beyond the int range gives INT_MAX or INT_MIN.
//
// Several names exist twice. A CTriPolicy access text and the POLICY_INFO flag derived from
// it share a name: qualify it (config.CTriPolicy::IMInt, config.POLICY_INFO::IMInt). The raw
// texts enableClick2Call, searchGrpPresence, minP2PPort and maxP2PPort of
// CAdditionalConfigResp hide the ORG_INFO values derived from them (each member says how to
// reach the value).
#ifndef MEVHELP_WAPI_ADDITIONAL_CONFIG_H_
#define MEVHELP_WAPI_ADDITIONAL_CONFIG_H_

#include <tx/cstring.h>

#include <vector>

#include "mevhelp/export.h"
#include "mevhelp/wapi/initial_config.h"
#include "mevhelp/wapi/message.h"

// The user's conferencing and click-to-call settings.
struct MEVHELP_API CUserConfigInfo : USER_BASE {
  TX::CStringT firstName;
  TX::CStringT middleName;
  TX::CStringT lastName;
  TX::CStringT ISProviderID;
  TX::CStringT homeGroupID;
  TX::CStringT ZoltaID;
  TX::CStringT Password;
  TX::CStringT ZoltaAVToken;
  TX::CStringT ZoltaDesktopShareURL;
  TX::CStringT ZoltaAudioOrVisualURL;
  TX::CStringT hostName;
  TX::CStringT websiteURL;
  TX::CStringT clickToCallURL;
  TX::CStringT clickToCallAccount;
  TX::CStringT clickToCallPassword;
  TX::CStringT clientVersion;
  TX::CStringT clientBuild;
  TX::CStringT hostPassword;
  int reservedUserFlag = 1;  // reserved; 1 after construction, never changed by a parse
};

// The organisation's URLs, feature switches, ports and blocked lists.
struct MEVHELP_API ORG_INFO : ORG_BASE {
  TX::CStringT forgetPasswordURL;
  TX::CStringT siteUrl;
  TX::CStringT registrationURL;
  TX::CStringT connectSupportURL;
  TX::CStringT voxaCallManager;
  TX::CStringT connectHelpURL;
  TX::CStringT sametimeURL;
  TX::CStringT downloadLinkURL;
  TX::CStringT CorvelCluster;

  int enableClick2Call = 0;
  int reservedOrgFlag = 0;  // reserved; derived from a text no element fills, so 0
  int enterpriseDirectory = 0;
  int enableSametime = 0;
  int AOLFederation = 0;
  int enableUCIntegration = 1;
  int downloadLinkEnable = 0;
  int disableOfflineMessage = 0;
  int enablePortConfig = 0;
  int enableExternalAV = 0;
  int enableMeeting = 0;
  int searchGrpPresence = 0;
  int minP2PPort = 0;
  int maxP2PPort = 0;

  std::vector<TX::CStringT> blockedURLs;       // non-empty entries, in document order
  std::vector<TX::CStringT> blockedFileTypes;  // non-empty entries, in document order
};

// The access policies as flags.
struct MEVHELP_API POLICY_INFO {
  int IMInt = 0;
  int IMExt = 0;
  int IMIntWhitelist = 0;
  int DisableIMCatchInt = 0;
  int DisableIMCatchExt = 0;
  int LocalArchive = 0;
  int VoIPInt = 0;
  int VoIPExt = 0;
  int VideoInt = 0;
  int VideoExt = 0;
  int CanDevelop = 0;
  int DesktopShareInt = 0;
  int DesktopShareExt = 0;
  int RemoteControlInt = 0;
  int RemoteControlExt = 0;
  int FileTransferInt = 0;
  int FileTransferExt = 0;
  int FileXferVirusScan = 0;
  int reservedPolicyFlag = 0;  // reserved; never filled
  int createWorkspace = 0;
  int ManageProfile = 0;
  int ManageViewProfileSetting = 0;
  int ScreenCaptureEnable = 0;
  int ScreenCaptureEnableExt = 0;
  int AllowBroadcast = 0;
  int AllowBroadcastExt = 0;
  int SendToDirectoryEnable = 0;

  TX::CStringT domains;  // the organisation's domain names joined with ","
  TX::CStringT domainWhiteList;

  bool orbEnable = false;
  bool voipEnabled = false;
};

// The whole additional configuration.
struct MEVHELP_API AdditionalConfig : CUserConfigInfo, ORG_INFO, POLICY_INFO {};

// The raw "access" texts of the ProbeAccess block. createWorkspace holds the text of
// "create-workspace"; the reserved texts are never filled.
struct MEVHELP_API CTriPolicy {
  TX::CStringT IMInt;
  TX::CStringT IMExt;
  TX::CStringT IMIntWhitelist;
  TX::CStringT DisableIMCatchInt;
  TX::CStringT DisableIMCatchExt;
  TX::CStringT LocalArchive;
  TX::CStringT VoIPInt;
  TX::CStringT VoIPExt;
  TX::CStringT VideoInt;
  TX::CStringT VideoExt;
  TX::CStringT DesktopShareInt;
  TX::CStringT DesktopShareExt;
  TX::CStringT RemoteControlInt;
  TX::CStringT RemoteControlExt;
  TX::CStringT FileTransferInt;
  TX::CStringT FileTransferExt;
  TX::CStringT FileXferVirusScan;
  TX::CStringT reservedAccess1;
  TX::CStringT CanDevelop;
  TX::CStringT createWorkspace;
  TX::CStringT reservedAccess2;
  TX::CStringT reservedAccess3;
  TX::CStringT reservedAccess4;
  TX::CStringT ManageViewProfileSetting;
  TX::CStringT ManageProfile;
  TX::CStringT ScreenCaptureEnable;
  TX::CStringT ScreenCaptureEnableExt;  // a copy of ScreenCaptureEnable when absent or empty
  TX::CStringT AllowBroadcast;
  TX::CStringT AllowBroadcastExt;  // a copy of AllowBroadcast when absent or empty
  TX::CStringT SendToDirectoryEnable;
};

// Reads the additional configuration held by the element at `prefix`.
class MEVHELP_API CAdditionalConfigResp : public CXMLWapiMessage,
                                          public AdditionalConfig,
                                          public CTriPolicy {
 public:
  // `prefix` is the absolute path of the element holding the answer, ending in "/" (for
  // example "/zltapi/return/"); every path read is relative to it.
  explicit CAdditionalConfigResp(const TX::CStringT& prefix);
  // Copies carry the values only: a copy is not meant to be parsed into.
  CAdditionalConfigResp(const CAdditionalConfigResp& other);
  CAdditionalConfigResp& operator=(const CAdditionalConfigResp& other);
  ~CAdditionalConfigResp() override;

  // Runs the status handling of CXMLWapiMessage, then gathers a domain, a blocked URL or a
  // blocked file type when its element closes, and derives the ORG_INFO values when the org
  // element closes and the POLICY_INFO flags when the ProbeAccess element closes.
  void OnEndNodeListEvent(unsigned int id) override;
  // Derives orbEnable and voipEnabled.
  void OnEndParse() override;

  TX::CStringT prefix;

  // Raw texts. isActive, ORBEnable, TELIServerSettingMode, VOXAServiceType,
  // allowManualSetting and the voicemail texts are for the application; the others feed the
  // derived values. The reserved texts are never filled.
  TX::CStringT isActive;
  // The raw text of "org/ext/ZLT/enableClick2Call/". It hides the flag derived from it:
  // config.ORG_INFO::enableClick2Call.
  TX::CStringT enableClick2Call;
  TX::CStringT reservedText1;  // the text of ORG_INFO::reservedOrgFlag
  TX::CStringT disableOfflineMessage_B;
  TX::CStringT reservedText2;
  TX::CStringT reservedText3;
  TX::CStringT reservedText4;
  TX::CStringT enterpriseDirectory_B;
  TX::CStringT enableSametime_B;
  TX::CStringT AOLFederation_B;
  TX::CStringT enableUCIntegration_B;
  TX::CStringT domainName;
  TX::CStringT blockURL;
  TX::CStringT blockedFileType;
  TX::CStringT reservedText5;
  TX::CStringT reservedText6;
  TX::CStringT reservedText7;
  TX::CStringT reservedText8;
  TX::CStringT reservedText9;
  TX::CStringT reservedText10;
  TX::CStringT reservedText11;
  TX::CStringT ORBEnable;
  TX::CStringT reservedText12;
  TX::CStringT reservedText13;
  TX::CStringT TELIServerSettingMode;
  TX::CStringT reservedText14;
  TX::CStringT reservedText15;
  TX::CStringT reservedText16;
  TX::CStringT reservedText17;
  TX::CStringT reservedText18;
  TX::CStringT reservedText19;
  TX::CStringT reservedText20;
  TX::CStringT downloadLinkEnable_B;
  TX::CStringT VOXAServiceType;
  // The raw text of "org/ext/ZLT/searchGrpPresence/". It hides the flag derived from it:
  // config.ORG_INFO::searchGrpPresence.
  TX::CStringT searchGrpPresence;
  TX::CStringT enableExternalAV_B;
  // The raw texts of "org/ext/ZLT/P2PPort/maxP2PPort/" and ".../minP2PPort/". They hide the
  // numbers read from them: config.ORG_INFO::maxP2PPort, config.ORG_INFO::minP2PPort.
  TX::CStringT maxP2PPort;
  TX::CStringT minP2PPort;
  TX::CStringT enablePortConfig_B;
  TX::CStringT enableMeeting_B;
  TX::CStringT voxaVoicemailAllowManualSetting;
  TX::CStringT voxaVoicemailIsEnabled;
  TX::CStringT reservedText21;
  TX::CStringT reservedText22;
  TX::CStringT voxaVoicemailVoicePort;
  TX::CStringT allowManualSetting;
  TX::CStringT voicemailAllowManualSetting;
  TX::CStringT voicemailIsEnabled;
  TX::CStringT voicemailVoiceServer;
  TX::CStringT voicemailVoiceProtocol;
  TX::CStringT voicemailVoicePort;

 private:
  void derive_org_values();
  void derive_policy_flags();
};

#endif  // MEVHELP_WAPI_ADDITIONAL_CONFIG_H_
