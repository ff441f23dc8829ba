// The field tables of the initial configuration and client-upgrade responses and of their
// records (field_table.h).
#ifndef MEVHELP_WAPI_INITIAL_CONFIG_FIELDS_H_
#define MEVHELP_WAPI_INITIAL_CONFIG_FIELDS_H_

#include "mevhelp/wapi/initial_config.h"
#include "wapi/field_table.h"
#include "wapi/message_fields.h"

namespace mevhelp::wapi {

// Lists the members of the initial configuration and upgrade responses and of the record classes
// they are built from, so that generic code can show or compare whole objects. Each Fields table
// covers one class, and the two Layouts at the end string the tables together, bases first.
// UpgradeVersionInfo appears in both Layouts, so one table serves both responses. Nothing here
// checks a table for completeness: a member left out is simply missing from a walk.
template <>
struct Fields<POLICY_BASE> {
  using T = POLICY_BASE;
  static constexpr auto kTable =
      field_table("POLICY_BASE", MEVHELP_FIELD(T, encodingFlags), MEVHELP_FIELD(T, hasSpaces),
                  MEVHELP_FIELD(T, automaticUpdates), MEVHELP_FIELD(T, reservedPolicyInt));
};

template <>
struct Fields<USER_BASE> {
  using T = USER_BASE;
  static constexpr auto kTable =
      field_table("USER_BASE", MEVHELP_FIELD(T, userID), MEVHELP_FIELD(T, userName),
                  MEVHELP_FIELD(T, email), MEVHELP_FIELD(T, reservedUserText1),
                  MEVHELP_FIELD(T, displayName), MEVHELP_FIELD(T, reservedUserText2),
                  MEVHELP_FIELD(T, reservedUserText3), MEVHELP_FIELD(T, reservedUserText4));
};

template <>
struct Fields<ORG_BASE> {
  using T = ORG_BASE;
  // viewContactPhoto is the converted number here; CInitialConfigResp has a text of the same name
  // in its own table. Output that joins all parts has to keep the class name, or the two cannot be
  // told apart.
  static constexpr auto kTable = field_table(
      "ORG_BASE", MEVHELP_FIELD(T, orgID), MEVHELP_FIELD(T, namespaceID), MEVHELP_FIELD(T, orgType),
      MEVHELP_FIELD(T, userIMVisibility), MEVHELP_FIELD(T, viewContactPhoto));
};

template <>
struct Fields<UpgradeVersionInfo> {
  using T = UpgradeVersionInfo;
  // ruleType and actionCode are the texts as received; ruleTypeValue and actionCodeValue are the
  // numbers that the responses derive from them.
  static constexpr auto kTable = field_table(
      "UpgradeVersionInfo", MEVHELP_FIELD(T, reservedUpgradeText), MEVHELP_FIELD(T, downloadURL),
      MEVHELP_FIELD(T, upgradeMessage), MEVHELP_FIELD(T, clientDownloadURL),
      MEVHELP_FIELD(T, clientVersionNumber), MEVHELP_FIELD(T, upgradeRuleID),
      MEVHELP_FIELD(T, ruleType), MEVHELP_FIELD(T, actionCode), MEVHELP_FIELD(T, upgradeOptional),
      MEVHELP_FIELD(T, ruleTypeValue), MEVHELP_FIELD(T, actionCodeValue));
};

template <>
struct Fields<InitialConfig> {
  using T = InitialConfig;
  // The order is not that of the selector table: defaultOutstandingInvitation stands between two
  // URLs here, although its selector belongs to the org group.
  static constexpr auto kTable = field_table(
      "InitialConfig", MEVHELP_FIELD(T, caCert), MEVHELP_FIELD(T, randomBits),
      MEVHELP_FIELD(T, SpaceWFURL), MEVHELP_FIELD(T, StandAloneWFURL),
      MEVHELP_FIELD(T, VOXAHelpUrl), MEVHELP_FIELD(T, PCSAddr), MEVHELP_FIELD(T, CalendarURL),
      MEVHELP_FIELD(T, SpaceTourUrl), MEVHELP_FIELD(T, DMSURL), MEVHELP_FIELD(T, UpgradeURL),
      MEVHELP_FIELD(T, LearnMoreURL), MEVHELP_FIELD(T, ZoltaAVURL), MEVHELP_FIELD(T, ZoltaDSURL),
      MEVHELP_FIELD(T, defaultOutstandingInvitation), MEVHELP_FIELD(T, ZoltaSTUNURL),
      MEVHELP_FIELD(T, ZoltaSTUNProbe1URL), MEVHELP_FIELD(T, ZoltaSTUNProbe2URL),
      MEVHELP_FIELD(T, CalendarServerURL), MEVHELP_FIELD(T, reservedConfigText1),
      MEVHELP_FIELD(T, reservedConfigText2), MEVHELP_FIELD(T, supportsSlashF),
      MEVHELP_FIELD(T, allowViewContactPhoto), MEVHELP_FIELD(T, allowShowQuickContacts),
      MEVHELP_FIELD(T, showQuickContacts), MEVHELP_FIELD(T, allowShowObserverGroup),
      MEVHELP_FIELD(T, showObserverGroup), MEVHELP_FIELD(T, allowGroupChatInvitation),
      MEVHELP_FIELD(T, groupChatInvitation), MEVHELP_FIELD(T, allowOutstandingInvitation),
      MEVHELP_FIELD(T, imLoggingEnabled), MEVHELP_PAIRS(T, outlookItems, "key", "value"),
      MEVHELP_PAIRS(T, reservedPairList, "first", "second"));
};

template <>
struct Fields<CInitialConfigResp> {
  using T = CInitialConfigResp;
  // Holds the raw texts behind many of the numbers in the base tables. Names such as HasSpaces and
  // hasSpaces differ only in case, so a lookup by name must respect it. itemKey, itemValue,
  // inviteeEmail and inviteeToken are scratch texts emptied after each pair; the lasting results
  // are outlookItems and invitees.
  static constexpr auto kTable = field_table(
      "CInitialConfigResp", MEVHELP_FIELD(T, prefix), MEVHELP_FIELD(T, userIMVisibility_B),
      MEVHELP_FIELD(T, viewContactPhoto), MEVHELP_FIELD(T, HasSpaces),
      MEVHELP_FIELD(T, IM_AES_ENCODING), MEVHELP_FIELD(T, IM_NO_ENCODING),
      MEVHELP_FIELD(T, AutomaticUpdates), MEVHELP_FIELD(T, actionType), MEVHELP_FIELD(T, itemKey),
      MEVHELP_FIELD(T, itemValue), MEVHELP_FIELD(T, inviteeEmail), MEVHELP_FIELD(T, inviteeToken),
      MEVHELP_FIELD(T, SupportsSlashF), MEVHELP_FIELD(T, allowViewContactPhoto_B),
      MEVHELP_FIELD(T, allowShowQuickContacts_B), MEVHELP_FIELD(T, showQuickContacts_B),
      MEVHELP_FIELD(T, allowShowObserverGroup_B), MEVHELP_FIELD(T, showObserverGroup_B),
      MEVHELP_FIELD(T, allowGroupChatInvitation_B), MEVHELP_FIELD(T, groupChatInvitation_B),
      MEVHELP_FIELD(T, allowOutstandingInvitation_B), MEVHELP_FIELD(T, IMLoggingEnabled),
      MEVHELP_FIELD(T, invitedByJID), MEVHELP_FIELD(T, invitedByToken),
      MEVHELP_PAIRS(T, invitees, "email", "token"));
};

template <>
struct Fields<get_upgrade_info_resp> {
  using T = get_upgrade_info_resp;
  static constexpr auto kTable =
      field_table("get_upgrade_info_resp", MEVHELP_FIELD(T, actionType),
                  MEVHELP_FIELD(T, AutomaticUpdates), MEVHELP_FIELD(T, IM_AES_ENCODING),
                  MEVHELP_FIELD(T, IM_SSL_ENCODING), MEVHELP_FIELD(T, IM_NO_ENCODING));
};

// for_each_part rejects at compile time a part that is not a base, but it cannot notice a base
// missing from this list, whose fields would then drop out of the walk.
template <>
struct Layout<CInitialConfigResp> {
  using Parts = PartList<CXMLWapiMessage, POLICY_BASE, USER_BASE, ORG_BASE, UpgradeVersionInfo,
                         InitialConfig, CInitialConfigResp>;
};

// Without POLICY_BASE in the list, a walk shows the access texts but no encodingFlags.
template <>
struct Layout<get_upgrade_info_resp> {
  using Parts = PartList<CXMLWapiMessage, UpgradeVersionInfo, get_upgrade_info_resp>;
};

}  // namespace mevhelp::wapi

#endif  // MEVHELP_WAPI_INITIAL_CONFIG_FIELDS_H_
