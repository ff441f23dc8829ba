// JSON writers of the initial configuration, upgrade and additional configuration responses.
#include <utility>

#include "tools/mevhelp/json_writers.h"

namespace mevhelp_tool {
namespace {

// Takes the base type, so to_document can pass the whole response and only the POLICY_BASE part is
// in view. MEVHELP_PUT makes the member's own name the key and picks the to_value overload by the
// member's type; renaming a member therefore renames a key in the output.
Json policy_base(const POLICY_BASE& r) {
  Json j = Json::object();
  MEVHELP_PUT(j, r, encodingFlags);
  MEVHELP_PUT(j, r, hasSpaces);
  MEVHELP_PUT(j, r, automaticUpdates);
  MEVHELP_PUT(j, r, reservedPolicyInt);
  return j;
}

// Serves both the CInitialConfigResp and the CAdditionalConfigResp document, so a change here
// shows in both. Nothing tests for empty values: a field the response left blank still gets its
// key.
Json user_base(const USER_BASE& r) {
  Json j = Json::object();
  MEVHELP_PUT(j, r, userID);
  MEVHELP_PUT(j, r, userName);
  MEVHELP_PUT(j, r, email);
  MEVHELP_PUT(j, r, reservedUserText1);
  MEVHELP_PUT(j, r, displayName);
  MEVHELP_PUT(j, r, reservedUserText2);
  MEVHELP_PUT(j, r, reservedUserText3);
  MEVHELP_PUT(j, r, reservedUserText4);
  return j;
}

// Also shared by those two documents. viewContactPhoto is written by initial_config_resp as well;
// the ORG_BASE parameter makes sure that the base's member is read here.
Json org_base(const ORG_BASE& r) {
  Json j = Json::object();
  MEVHELP_PUT(j, r, orgID);
  MEVHELP_PUT(j, r, namespaceID);
  MEVHELP_PUT(j, r, orgType);
  MEVHELP_PUT(j, r, userIMVisibility);
  MEVHELP_PUT(j, r, viewContactPhoto);
  return j;
}

// Written for the initial configuration and for the upgrade response. ruleType and ruleTypeValue,
// like actionCode and actionCodeValue, are separate members, and both of each pair go out.
Json upgrade_version_info(const UpgradeVersionInfo& r) {
  Json j = Json::object();
  MEVHELP_PUT(j, r, reservedUpgradeText);
  MEVHELP_PUT(j, r, downloadURL);
  MEVHELP_PUT(j, r, upgradeMessage);
  MEVHELP_PUT(j, r, clientDownloadURL);
  MEVHELP_PUT(j, r, clientVersionNumber);
  MEVHELP_PUT(j, r, upgradeRuleID);
  MEVHELP_PUT(j, r, ruleType);
  MEVHELP_PUT(j, r, actionCode);
  MEVHELP_PUT(j, r, upgradeOptional);
  MEVHELP_PUT(j, r, ruleTypeValue);
  MEVHELP_PUT(j, r, actionCodeValue);
  return j;
}

// Json is an ordered_json, which keeps keys in the order they are first assigned, so the order of
// these lines is the order of the output. The two pair lists go through to_pairs because to_value
// has no overload for pairs.
Json initial_config(const InitialConfig& r) {
  Json j = Json::object();
  MEVHELP_PUT(j, r, caCert);
  MEVHELP_PUT(j, r, randomBits);
  MEVHELP_PUT(j, r, SpaceWFURL);
  MEVHELP_PUT(j, r, StandAloneWFURL);
  MEVHELP_PUT(j, r, VOXAHelpUrl);
  MEVHELP_PUT(j, r, PCSAddr);
  MEVHELP_PUT(j, r, CalendarURL);
  MEVHELP_PUT(j, r, SpaceTourUrl);
  MEVHELP_PUT(j, r, DMSURL);
  MEVHELP_PUT(j, r, UpgradeURL);
  MEVHELP_PUT(j, r, LearnMoreURL);
  MEVHELP_PUT(j, r, ZoltaAVURL);
  MEVHELP_PUT(j, r, ZoltaDSURL);
  MEVHELP_PUT(j, r, defaultOutstandingInvitation);
  MEVHELP_PUT(j, r, ZoltaSTUNURL);
  MEVHELP_PUT(j, r, ZoltaSTUNProbe1URL);
  MEVHELP_PUT(j, r, ZoltaSTUNProbe2URL);
  MEVHELP_PUT(j, r, CalendarServerURL);
  MEVHELP_PUT(j, r, reservedConfigText1);
  MEVHELP_PUT(j, r, reservedConfigText2);
  MEVHELP_PUT(j, r, supportsSlashF);
  MEVHELP_PUT(j, r, allowViewContactPhoto);
  MEVHELP_PUT(j, r, allowShowQuickContacts);
  MEVHELP_PUT(j, r, showQuickContacts);
  MEVHELP_PUT(j, r, allowShowObserverGroup);
  MEVHELP_PUT(j, r, showObserverGroup);
  MEVHELP_PUT(j, r, allowGroupChatInvitation);
  MEVHELP_PUT(j, r, groupChatInvitation);
  MEVHELP_PUT(j, r, allowOutstandingInvitation);
  MEVHELP_PUT(j, r, imLoggingEnabled);
  // Each pair becomes an object in an array, so ("a", "1") gives {"key": "a", "value": "1"}. The
  // array keeps repeated keys, which an object keyed by the first text would lose. An empty list
  // gives [].
  j["outlookItems"] = to_pairs(r.outlookItems, "key", "value");
  j["reservedPairList"] = to_pairs(r.reservedPairList, "first", "second");
  return j;
}

// Lookup starts in CInitialConfigResp, so a member it declares is taken before one of the same
// name in a base. Several keys differ from those of the base objects only by _B or by case:
// HasSpaces here and hasSpaces in POLICY_BASE, SupportsSlashF here and supportsSlashF in
// InitialConfig. JSON keys are case-sensitive, so the spelling has to stay exact.
Json initial_config_resp(const CInitialConfigResp& r) {
  Json j = Json::object();
  MEVHELP_PUT(j, r, prefix);
  MEVHELP_PUT(j, r, userIMVisibility_B);
  MEVHELP_PUT(j, r, viewContactPhoto);
  MEVHELP_PUT(j, r, HasSpaces);
  MEVHELP_PUT(j, r, IM_AES_ENCODING);
  MEVHELP_PUT(j, r, IM_NO_ENCODING);
  MEVHELP_PUT(j, r, AutomaticUpdates);
  MEVHELP_PUT(j, r, actionType);
  MEVHELP_PUT(j, r, itemKey);
  MEVHELP_PUT(j, r, itemValue);
  MEVHELP_PUT(j, r, inviteeEmail);
  MEVHELP_PUT(j, r, inviteeToken);
  MEVHELP_PUT(j, r, SupportsSlashF);
  MEVHELP_PUT(j, r, allowViewContactPhoto_B);
  MEVHELP_PUT(j, r, allowShowQuickContacts_B);
  MEVHELP_PUT(j, r, showQuickContacts_B);
  MEVHELP_PUT(j, r, allowShowObserverGroup_B);
  MEVHELP_PUT(j, r, showObserverGroup_B);
  MEVHELP_PUT(j, r, allowGroupChatInvitation_B);
  MEVHELP_PUT(j, r, groupChatInvitation_B);
  MEVHELP_PUT(j, r, allowOutstandingInvitation_B);
  MEVHELP_PUT(j, r, IMLoggingEnabled);
  MEVHELP_PUT(j, r, invitedByJID);
  MEVHELP_PUT(j, r, invitedByToken);
  j["invitees"] = to_pairs(r.invitees, "email", "token");
  return j;
}

// IM_SSL_ENCODING stands between the two encoding fields that initial_config_resp also writes;
// that writer has no such key.
Json upgrade_info_resp(const get_upgrade_info_resp& r) {
  Json j = Json::object();
  MEVHELP_PUT(j, r, actionType);
  MEVHELP_PUT(j, r, AutomaticUpdates);
  MEVHELP_PUT(j, r, IM_AES_ENCODING);
  MEVHELP_PUT(j, r, IM_SSL_ENCODING);
  MEVHELP_PUT(j, r, IM_NO_ENCODING);
  return j;
}

// Used in the additional configuration document alone, beside user_base: userID, userName and
// email are read there and appear under the USER_BASE key, not in this object.
Json user_config_info(const CUserConfigInfo& r) {
  Json j = Json::object();
  MEVHELP_PUT(j, r, firstName);
  MEVHELP_PUT(j, r, middleName);
  MEVHELP_PUT(j, r, lastName);
  MEVHELP_PUT(j, r, ISProviderID);
  MEVHELP_PUT(j, r, homeGroupID);
  MEVHELP_PUT(j, r, ZoltaID);
  MEVHELP_PUT(j, r, Password);
  MEVHELP_PUT(j, r, ZoltaAVToken);
  MEVHELP_PUT(j, r, ZoltaDesktopShareURL);
  MEVHELP_PUT(j, r, ZoltaAudioOrVisualURL);
  MEVHELP_PUT(j, r, hostName);
  MEVHELP_PUT(j, r, websiteURL);
  MEVHELP_PUT(j, r, clickToCallURL);
  MEVHELP_PUT(j, r, clickToCallAccount);
  MEVHELP_PUT(j, r, clickToCallPassword);
  MEVHELP_PUT(j, r, clientVersion);
  MEVHELP_PUT(j, r, clientBuild);
  MEVHELP_PUT(j, r, hostPassword);
  MEVHELP_PUT(j, r, reservedUserFlag);
  return j;
}

// Several members return in additional_config_resp, some under the same name (enableClick2Call,
// minP2PPort) and some with _B (enableSametime and enableSametime_B). This writer reads the
// ORG_INFO ones, and no value is compared or merged between the two.
Json org_info(const ORG_INFO& r) {
  Json j = Json::object();
  MEVHELP_PUT(j, r, forgetPasswordURL);
  MEVHELP_PUT(j, r, siteUrl);
  MEVHELP_PUT(j, r, registrationURL);
  MEVHELP_PUT(j, r, connectSupportURL);
  MEVHELP_PUT(j, r, voxaCallManager);
  MEVHELP_PUT(j, r, connectHelpURL);
  MEVHELP_PUT(j, r, sametimeURL);
  MEVHELP_PUT(j, r, downloadLinkURL);
  MEVHELP_PUT(j, r, CorvelCluster);
  MEVHELP_PUT(j, r, enableClick2Call);
  MEVHELP_PUT(j, r, reservedOrgFlag);
  MEVHELP_PUT(j, r, enterpriseDirectory);
  MEVHELP_PUT(j, r, enableSametime);
  MEVHELP_PUT(j, r, AOLFederation);
  MEVHELP_PUT(j, r, enableUCIntegration);
  MEVHELP_PUT(j, r, downloadLinkEnable);
  MEVHELP_PUT(j, r, disableOfflineMessage);
  MEVHELP_PUT(j, r, enablePortConfig);
  MEVHELP_PUT(j, r, enableExternalAV);
  MEVHELP_PUT(j, r, enableMeeting);
  MEVHELP_PUT(j, r, searchGrpPresence);
  MEVHELP_PUT(j, r, minP2PPort);
  MEVHELP_PUT(j, r, maxP2PPort);
  MEVHELP_PUT(j, r, blockedURLs);
  MEVHELP_PUT(j, r, blockedFileTypes);
  return j;
}

// Has most of its names in common with tri_policy. On a response that inherits IMInt from two
// bases, plain r.IMInt would be ambiguous; the POLICY_INFO parameter settles which one is read.
Json policy_info(const POLICY_INFO& r) {
  Json j = Json::object();
  MEVHELP_PUT(j, r, IMInt);
  MEVHELP_PUT(j, r, IMExt);
  MEVHELP_PUT(j, r, IMIntWhitelist);
  MEVHELP_PUT(j, r, DisableIMCatchInt);
  MEVHELP_PUT(j, r, DisableIMCatchExt);
  MEVHELP_PUT(j, r, LocalArchive);
  MEVHELP_PUT(j, r, VoIPInt);
  MEVHELP_PUT(j, r, VoIPExt);
  MEVHELP_PUT(j, r, VideoInt);
  MEVHELP_PUT(j, r, VideoExt);
  MEVHELP_PUT(j, r, CanDevelop);
  MEVHELP_PUT(j, r, DesktopShareInt);
  MEVHELP_PUT(j, r, DesktopShareExt);
  MEVHELP_PUT(j, r, RemoteControlInt);
  MEVHELP_PUT(j, r, RemoteControlExt);
  MEVHELP_PUT(j, r, FileTransferInt);
  MEVHELP_PUT(j, r, FileTransferExt);
  MEVHELP_PUT(j, r, FileXferVirusScan);
  MEVHELP_PUT(j, r, reservedPolicyFlag);
  MEVHELP_PUT(j, r, createWorkspace);
  MEVHELP_PUT(j, r, ManageProfile);
  MEVHELP_PUT(j, r, ManageViewProfileSetting);
  MEVHELP_PUT(j, r, ScreenCaptureEnable);
  MEVHELP_PUT(j, r, ScreenCaptureEnableExt);
  MEVHELP_PUT(j, r, AllowBroadcast);
  MEVHELP_PUT(j, r, AllowBroadcastExt);
  MEVHELP_PUT(j, r, SendToDirectoryEnable);
  MEVHELP_PUT(j, r, domains);
  MEVHELP_PUT(j, r, domainWhiteList);
  MEVHELP_PUT(j, r, orbEnable);
  MEVHELP_PUT(j, r, voipEnabled);
  return j;
}

// The order differs from policy_info: CanDevelop comes after reservedAccess1, and
// ManageViewProfileSetting before ManageProfile. Copying a block from the other writer would
// reorder the output.
Json tri_policy(const CTriPolicy& r) {
  Json j = Json::object();
  MEVHELP_PUT(j, r, IMInt);
  MEVHELP_PUT(j, r, IMExt);
  MEVHELP_PUT(j, r, IMIntWhitelist);
  MEVHELP_PUT(j, r, DisableIMCatchInt);
  MEVHELP_PUT(j, r, DisableIMCatchExt);
  MEVHELP_PUT(j, r, LocalArchive);
  MEVHELP_PUT(j, r, VoIPInt);
  MEVHELP_PUT(j, r, VoIPExt);
  MEVHELP_PUT(j, r, VideoInt);
  MEVHELP_PUT(j, r, VideoExt);
  MEVHELP_PUT(j, r, DesktopShareInt);
  MEVHELP_PUT(j, r, DesktopShareExt);
  MEVHELP_PUT(j, r, RemoteControlInt);
  MEVHELP_PUT(j, r, RemoteControlExt);
  MEVHELP_PUT(j, r, FileTransferInt);
  MEVHELP_PUT(j, r, FileTransferExt);
  MEVHELP_PUT(j, r, FileXferVirusScan);
  MEVHELP_PUT(j, r, reservedAccess1);
  MEVHELP_PUT(j, r, CanDevelop);
  MEVHELP_PUT(j, r, createWorkspace);
  MEVHELP_PUT(j, r, reservedAccess2);
  MEVHELP_PUT(j, r, reservedAccess3);
  MEVHELP_PUT(j, r, reservedAccess4);
  MEVHELP_PUT(j, r, ManageViewProfileSetting);
  MEVHELP_PUT(j, r, ManageProfile);
  MEVHELP_PUT(j, r, ScreenCaptureEnable);
  MEVHELP_PUT(j, r, ScreenCaptureEnableExt);
  MEVHELP_PUT(j, r, AllowBroadcast);
  MEVHELP_PUT(j, r, AllowBroadcastExt);
  MEVHELP_PUT(j, r, SendToDirectoryEnable);
  return j;
}

// The inherited parts are separate objects, written by the helpers above. The reservedText keys
// are numbered through but scattered among the others, so a new field belongs at its place in the
// class, not at the end of this list.
Json additional_config_resp(const CAdditionalConfigResp& r) {
  Json j = Json::object();
  MEVHELP_PUT(j, r, prefix);
  MEVHELP_PUT(j, r, isActive);
  MEVHELP_PUT(j, r, enableClick2Call);
  MEVHELP_PUT(j, r, reservedText1);
  MEVHELP_PUT(j, r, disableOfflineMessage_B);
  MEVHELP_PUT(j, r, reservedText2);
  MEVHELP_PUT(j, r, reservedText3);
  MEVHELP_PUT(j, r, reservedText4);
  MEVHELP_PUT(j, r, enterpriseDirectory_B);
  MEVHELP_PUT(j, r, enableSametime_B);
  MEVHELP_PUT(j, r, AOLFederation_B);
  MEVHELP_PUT(j, r, enableUCIntegration_B);
  MEVHELP_PUT(j, r, domainName);
  MEVHELP_PUT(j, r, blockURL);
  MEVHELP_PUT(j, r, blockedFileType);
  MEVHELP_PUT(j, r, reservedText5);
  MEVHELP_PUT(j, r, reservedText6);
  MEVHELP_PUT(j, r, reservedText7);
  MEVHELP_PUT(j, r, reservedText8);
  MEVHELP_PUT(j, r, reservedText9);
  MEVHELP_PUT(j, r, reservedText10);
  MEVHELP_PUT(j, r, reservedText11);
  MEVHELP_PUT(j, r, ORBEnable);
  MEVHELP_PUT(j, r, reservedText12);
  MEVHELP_PUT(j, r, reservedText13);
  MEVHELP_PUT(j, r, TELIServerSettingMode);
  MEVHELP_PUT(j, r, reservedText14);
  MEVHELP_PUT(j, r, reservedText15);
  MEVHELP_PUT(j, r, reservedText16);
  MEVHELP_PUT(j, r, reservedText17);
  MEVHELP_PUT(j, r, reservedText18);
  MEVHELP_PUT(j, r, reservedText19);
  MEVHELP_PUT(j, r, reservedText20);
  MEVHELP_PUT(j, r, downloadLinkEnable_B);
  MEVHELP_PUT(j, r, VOXAServiceType);
  MEVHELP_PUT(j, r, searchGrpPresence);
  MEVHELP_PUT(j, r, enableExternalAV_B);
  // maxP2PPort comes before minP2PPort here, while org_info writes them the other way round.
  MEVHELP_PUT(j, r, maxP2PPort);
  MEVHELP_PUT(j, r, minP2PPort);
  MEVHELP_PUT(j, r, enablePortConfig_B);
  MEVHELP_PUT(j, r, enableMeeting_B);
  MEVHELP_PUT(j, r, voxaVoicemailAllowManualSetting);
  MEVHELP_PUT(j, r, voxaVoicemailIsEnabled);
  MEVHELP_PUT(j, r, reservedText21);
  MEVHELP_PUT(j, r, reservedText22);
  MEVHELP_PUT(j, r, voxaVoicemailVoicePort);
  MEVHELP_PUT(j, r, allowManualSetting);
  MEVHELP_PUT(j, r, voicemailAllowManualSetting);
  // A different member from voxaVoicemailIsEnabled above; the same holds for the
  // AllowManualSetting and VoicePort keys with and without the voxa prefix.
  MEVHELP_PUT(j, r, voicemailIsEnabled);
  MEVHELP_PUT(j, r, voicemailVoiceServer);
  MEVHELP_PUT(j, r, voicemailVoiceProtocol);
  MEVHELP_PUT(j, r, voicemailVoicePort);
  return j;
}

}  // namespace

// start_document comes first because it creates the object; the class keys then follow in the
// order of these assignments. Each helper takes a reference to its own class, so r converts
// without a cast.
Json to_document(const CInitialConfigResp& r) {
  Json doc = start_document("CInitialConfigResp", r);
  doc["POLICY_BASE"] = policy_base(r);
  doc["USER_BASE"] = user_base(r);
  doc["ORG_BASE"] = org_base(r);
  doc["UpgradeVersionInfo"] = upgrade_version_info(r);
  doc["InitialConfig"] = initial_config(r);
  doc["CInitialConfigResp"] = initial_config_resp(r);
  return doc;
}

// The overload is chosen by the static type of the argument, so a caller holding only a reference
// to a base has to find the real class first.
Json to_document(const get_upgrade_info_resp& r) {
  Json doc = start_document("get_upgrade_info_resp", r);
  doc["UpgradeVersionInfo"] = upgrade_version_info(r);
  doc["get_upgrade_info_resp"] = upgrade_info_resp(r);
  return doc;
}

// Passes one response to seven part writers, each seeing it as a different class. POLICY_INFO and
// CTriPolicy need keys of their own: put into one object, the later IMInt would overwrite the
// earlier.
Json to_document(const CAdditionalConfigResp& r) {
  Json doc = start_document("CAdditionalConfigResp", r);
  doc["USER_BASE"] = user_base(r);
  doc["CUserConfigInfo"] = user_config_info(r);
  doc["ORG_BASE"] = org_base(r);
  doc["ORG_INFO"] = org_info(r);
  doc["POLICY_INFO"] = policy_info(r);
  doc["CTriPolicy"] = tri_policy(r);
  doc["CAdditionalConfigResp"] = additional_config_resp(r);
  return doc;
}

}  // namespace mevhelp_tool
