// The field tables of the additional configuration response and of its records
// (field_table.h).
#ifndef MEVHELP_WAPI_ADDITIONAL_CONFIG_FIELDS_H_
#define MEVHELP_WAPI_ADDITIONAL_CONFIG_FIELDS_H_

#include "mevhelp/wapi/additional_config.h"
#include "wapi/field_table.h"
#include "wapi/initial_config_fields.h"
#include "wapi/message_fields.h"

namespace mevhelp::wapi {

// Field table of the user part. The selectors under "user/" write these members directly, without
// a derive step. The user's isActive text is not here but in the table of CAdditionalConfigResp,
// which declares it.
template <>
struct Fields<CUserConfigInfo> {
  using T = CUserConfigInfo;
  // A static constexpr member is implicitly inline, so this header can be included in several
  // source files without a separate definition. The type is deduced from the listed fields and
  // changes whenever a field is added or removed.
  static constexpr auto kTable = field_table(
      "CUserConfigInfo", MEVHELP_FIELD(T, firstName), MEVHELP_FIELD(T, middleName),
      MEVHELP_FIELD(T, lastName), MEVHELP_FIELD(T, ISProviderID), MEVHELP_FIELD(T, homeGroupID),
      MEVHELP_FIELD(T, ZoltaID), MEVHELP_FIELD(T, Password), MEVHELP_FIELD(T, ZoltaAVToken),
      MEVHELP_FIELD(T, ZoltaDesktopShareURL), MEVHELP_FIELD(T, ZoltaAudioOrVisualURL),
      MEVHELP_FIELD(T, hostName), MEVHELP_FIELD(T, websiteURL), MEVHELP_FIELD(T, clickToCallURL),
      MEVHELP_FIELD(T, clickToCallAccount), MEVHELP_FIELD(T, clickToCallPassword),
      MEVHELP_FIELD(T, clientVersion), MEVHELP_FIELD(T, clientBuild),
      MEVHELP_FIELD(T, hostPassword), MEVHELP_FIELD(T, reservedUserFlag));
};

// Field table of the organisation part, which mixes three kinds of member: texts that a selector
// writes directly, such as siteUrl; flags and port numbers that derive_org_values computes when
// the org element closes; and the two blocked lists, which grow by one entry for each non-empty
// element.
template <>
struct Fields<ORG_INFO> {
  using T = ORG_INFO;
  // T is ORG_INFO here, so enableClick2Call, searchGrpPresence, minP2PPort and maxP2PPort mean the
  // derived values. The raw texts of the same names are listed in the table of
  // CAdditionalConfigResp.
  static constexpr auto kTable =
      field_table("ORG_INFO", MEVHELP_FIELD(T, forgetPasswordURL), MEVHELP_FIELD(T, siteUrl),
                  MEVHELP_FIELD(T, registrationURL), MEVHELP_FIELD(T, connectSupportURL),
                  MEVHELP_FIELD(T, voxaCallManager), MEVHELP_FIELD(T, connectHelpURL),
                  MEVHELP_FIELD(T, sametimeURL), MEVHELP_FIELD(T, downloadLinkURL),
                  MEVHELP_FIELD(T, CorvelCluster), MEVHELP_FIELD(T, enableClick2Call),
                  MEVHELP_FIELD(T, reservedOrgFlag), MEVHELP_FIELD(T, enterpriseDirectory),
                  MEVHELP_FIELD(T, enableSametime), MEVHELP_FIELD(T, AOLFederation),
                  MEVHELP_FIELD(T, enableUCIntegration), MEVHELP_FIELD(T, downloadLinkEnable),
                  MEVHELP_FIELD(T, disableOfflineMessage), MEVHELP_FIELD(T, enablePortConfig),
                  MEVHELP_FIELD(T, enableExternalAV), MEVHELP_FIELD(T, enableMeeting),
                  MEVHELP_FIELD(T, searchGrpPresence), MEVHELP_FIELD(T, minP2PPort),
                  MEVHELP_FIELD(T, maxP2PPort), MEVHELP_FIELD(T, blockedURLs),
                  MEVHELP_FIELD(T, blockedFileTypes));
};

// Field table of the derived policy values. Most of the flags are set by derive_policy_flags;
// domains is built up as domain elements close, domainWhiteList comes straight from its selector,
// and orbEnable and voipEnabled are set in OnEndParse, so they are current only once the parse has
// ended.
template <>
struct Fields<POLICY_INFO> {
  using T = POLICY_INFO;
  // The order is not that of the CTriPolicy table: CanDevelop is the 11th field here and the 19th
  // there. A flag and its text therefore cannot be matched by position; the PolicyFlag rows pair
  // them by member.
  static constexpr auto kTable =
      field_table("POLICY_INFO", MEVHELP_FIELD(T, IMInt), MEVHELP_FIELD(T, IMExt),
                  MEVHELP_FIELD(T, IMIntWhitelist), MEVHELP_FIELD(T, DisableIMCatchInt),
                  MEVHELP_FIELD(T, DisableIMCatchExt), MEVHELP_FIELD(T, LocalArchive),
                  MEVHELP_FIELD(T, VoIPInt), MEVHELP_FIELD(T, VoIPExt), MEVHELP_FIELD(T, VideoInt),
                  MEVHELP_FIELD(T, VideoExt), MEVHELP_FIELD(T, CanDevelop),
                  MEVHELP_FIELD(T, DesktopShareInt), MEVHELP_FIELD(T, DesktopShareExt),
                  MEVHELP_FIELD(T, RemoteControlInt), MEVHELP_FIELD(T, RemoteControlExt),
                  MEVHELP_FIELD(T, FileTransferInt), MEVHELP_FIELD(T, FileTransferExt),
                  MEVHELP_FIELD(T, FileXferVirusScan), MEVHELP_FIELD(T, reservedPolicyFlag),
                  MEVHELP_FIELD(T, createWorkspace), MEVHELP_FIELD(T, ManageProfile),
                  MEVHELP_FIELD(T, ManageViewProfileSetting), MEVHELP_FIELD(T, ScreenCaptureEnable),
                  MEVHELP_FIELD(T, ScreenCaptureEnableExt), MEVHELP_FIELD(T, AllowBroadcast),
                  MEVHELP_FIELD(T, AllowBroadcastExt), MEVHELP_FIELD(T, SendToDirectoryEnable),
                  MEVHELP_FIELD(T, domains), MEVHELP_FIELD(T, domainWhiteList),
                  MEVHELP_FIELD(T, orbEnable), MEVHELP_FIELD(T, voipEnabled));
};

// Field table of the access texts from which the POLICY_INFO flags are derived. AllowBroadcastExt
// and ScreenCaptureEnableExt may hold a text copied from their plain counterparts rather than one
// from the document, because derive_policy_flags fills them when they are empty.
template <>
struct Fields<CTriPolicy> {
  using T = CTriPolicy;
  // Many names here also occur in POLICY_INFO. Naming them through T, which is CTriPolicy alone,
  // keeps them unambiguous; through CAdditionalConfigResp, which derives from both, a name such as
  // IMInt would not compile.
  static constexpr auto kTable =
      field_table("CTriPolicy", MEVHELP_FIELD(T, IMInt), MEVHELP_FIELD(T, IMExt),
                  MEVHELP_FIELD(T, IMIntWhitelist), MEVHELP_FIELD(T, DisableIMCatchInt),
                  MEVHELP_FIELD(T, DisableIMCatchExt), MEVHELP_FIELD(T, LocalArchive),
                  MEVHELP_FIELD(T, VoIPInt), MEVHELP_FIELD(T, VoIPExt), MEVHELP_FIELD(T, VideoInt),
                  MEVHELP_FIELD(T, VideoExt), MEVHELP_FIELD(T, DesktopShareInt),
                  MEVHELP_FIELD(T, DesktopShareExt), MEVHELP_FIELD(T, RemoteControlInt),
                  MEVHELP_FIELD(T, RemoteControlExt), MEVHELP_FIELD(T, FileTransferInt),
                  MEVHELP_FIELD(T, FileTransferExt), MEVHELP_FIELD(T, FileXferVirusScan),
                  MEVHELP_FIELD(T, reservedAccess1), MEVHELP_FIELD(T, CanDevelop),
                  MEVHELP_FIELD(T, createWorkspace), MEVHELP_FIELD(T, reservedAccess2),
                  MEVHELP_FIELD(T, reservedAccess3), MEVHELP_FIELD(T, reservedAccess4),
                  MEVHELP_FIELD(T, ManageViewProfileSetting), MEVHELP_FIELD(T, ManageProfile),
                  MEVHELP_FIELD(T, ScreenCaptureEnable), MEVHELP_FIELD(T, ScreenCaptureEnableExt),
                  MEVHELP_FIELD(T, AllowBroadcast), MEVHELP_FIELD(T, AllowBroadcastExt),
                  MEVHELP_FIELD(T, SendToDirectoryEnable));
};

// Field table of the members that the response declares itself, chiefly raw texts that are the
// input of the derive steps. The members it inherits belong to the tables of the parts that
// declare them.
template <>
struct Fields<CAdditionalConfigResp> {
  using T = CAdditionalConfigResp;
  // domainName, blockURL and blockedFileType are working texts that OnEndNodeListEvent empties
  // after each element, so their content lasts only from an element's text to its close; the
  // lasting results are domains, blockedURLs and blockedFileTypes in the other tables. Here
  // enableClick2Call, searchGrpPresence and the two port names mean the response's own texts,
  // since a member of T hides one of the same name in a base.
  static constexpr auto kTable = field_table(
      "CAdditionalConfigResp", MEVHELP_FIELD(T, prefix), MEVHELP_FIELD(T, isActive),
      MEVHELP_FIELD(T, enableClick2Call), MEVHELP_FIELD(T, reservedText1),
      MEVHELP_FIELD(T, disableOfflineMessage_B), MEVHELP_FIELD(T, reservedText2),
      MEVHELP_FIELD(T, reservedText3), MEVHELP_FIELD(T, reservedText4),
      MEVHELP_FIELD(T, enterpriseDirectory_B), MEVHELP_FIELD(T, enableSametime_B),
      MEVHELP_FIELD(T, AOLFederation_B), MEVHELP_FIELD(T, enableUCIntegration_B),
      MEVHELP_FIELD(T, domainName), MEVHELP_FIELD(T, blockURL), MEVHELP_FIELD(T, blockedFileType),
      MEVHELP_FIELD(T, reservedText5), MEVHELP_FIELD(T, reservedText6),
      MEVHELP_FIELD(T, reservedText7), MEVHELP_FIELD(T, reservedText8),
      MEVHELP_FIELD(T, reservedText9), MEVHELP_FIELD(T, reservedText10),
      MEVHELP_FIELD(T, reservedText11), MEVHELP_FIELD(T, ORBEnable),
      MEVHELP_FIELD(T, reservedText12), MEVHELP_FIELD(T, reservedText13),
      MEVHELP_FIELD(T, TELIServerSettingMode), MEVHELP_FIELD(T, reservedText14),
      MEVHELP_FIELD(T, reservedText15), MEVHELP_FIELD(T, reservedText16),
      MEVHELP_FIELD(T, reservedText17), MEVHELP_FIELD(T, reservedText18),
      MEVHELP_FIELD(T, reservedText19), MEVHELP_FIELD(T, reservedText20),
      MEVHELP_FIELD(T, downloadLinkEnable_B), MEVHELP_FIELD(T, VOXAServiceType),
      MEVHELP_FIELD(T, searchGrpPresence), MEVHELP_FIELD(T, enableExternalAV_B),
      MEVHELP_FIELD(T, maxP2PPort), MEVHELP_FIELD(T, minP2PPort),
      MEVHELP_FIELD(T, enablePortConfig_B), MEVHELP_FIELD(T, enableMeeting_B),
      MEVHELP_FIELD(T, voxaVoicemailAllowManualSetting), MEVHELP_FIELD(T, voxaVoicemailIsEnabled),
      MEVHELP_FIELD(T, reservedText21), MEVHELP_FIELD(T, reservedText22),
      MEVHELP_FIELD(T, voxaVoicemailVoicePort), MEVHELP_FIELD(T, allowManualSetting),
      MEVHELP_FIELD(T, voicemailAllowManualSetting), MEVHELP_FIELD(T, voicemailIsEnabled),
      MEVHELP_FIELD(T, voicemailVoiceServer), MEVHELP_FIELD(T, voicemailVoiceProtocol),
      MEVHELP_FIELD(T, voicemailVoicePort));
};

// Lists the parts that make up the response, with the class itself last. The parts stay separate
// because names repeat between them: IMInt is a flag in POLICY_INFO and a text in CTriPolicy, and
// only the part tells which is meant. A new base with fields of its own needs both a Fields table
// and an entry here.
template <>
struct Layout<CAdditionalConfigResp> {
  using Parts = PartList<CXMLWapiMessage, USER_BASE, CUserConfigInfo, ORG_BASE, ORG_INFO,
                         POLICY_INFO, CTriPolicy, CAdditionalConfigResp>;
};

}  // namespace mevhelp::wapi

#endif  // MEVHELP_WAPI_ADDITIONAL_CONFIG_FIELDS_H_
