// The initial configuration response and the client-upgrade response.
//
// CInitialConfigResp reads the configuration that the client fetches first: organisation,
// user identity, client-upgrade rule, server URLs, contact-list and presence policies, the
// Outlook integration items and the pending IM invitations. get_upgrade_info_resp reads only
// the upgrade rule and four access policies. Both are filled by one parse of the answer:
//
//   CInitialConfigResp config("/zltapi/return/");
//   if (config.Parse(body) && config.IsSuccess()) {
//     use(config.orgID, config.showQuickContacts, config.outlookItems);
//   }
//
// Flags are derived from the element texts ignoring the case of ASCII letters. A true-test
// flag is 1 only when its text is "true"; a not-false flag is 1 unless its text is "false",
// so it is 1 when the element is absent. CInitialConfigResp derives its flags when the element
// at the prefix closes; before that (or when the document has no such element) every flag
// keeps its constructed value 0. Numbers are read as a leading decimal integer (optional
// blanks and sign; 0 without digits), and a number beyond the int range gives INT_MAX or
// INT_MIN.
//
// One name exists twice: the raw text viewContactPhoto of CInitialConfigResp hides the
// ORG_BASE flag of the same name (the member says how to reach the flag).
#ifndef MEVHELP_WAPI_INITIAL_CONFIG_H_
#define MEVHELP_WAPI_INITIAL_CONFIG_H_

#include <tx/cstring.h>

#include <utility>
#include <vector>

#include "mevhelp/export.h"
#include "mevhelp/wapi/message.h"

// Policy values shared by the configuration records.
struct MEVHELP_API POLICY_BASE {
  int encodingFlags = 0;  // bit value 4: AES encoding allowed; bit value 1: no encoding allowed
  int hasSpaces = 0;
  int automaticUpdates = 0;
  int reservedPolicyInt = 0;  // reserved; never filled
};

// The user's identity. The reserved texts are never filled.
struct MEVHELP_API USER_BASE {
  TX::CStringT userID;
  TX::CStringT userName;
  TX::CStringT email;
  TX::CStringT reservedUserText1;
  TX::CStringT displayName;
  TX::CStringT reservedUserText2;
  TX::CStringT reservedUserText3;
  TX::CStringT reservedUserText4;
};

// The user's organisation.
struct MEVHELP_API ORG_BASE {
  TX::CStringT orgID;
  TX::CStringT namespaceID;
  TX::CStringT orgType;
  int userIMVisibility = 0;
  int viewContactPhoto = 0;
};

// The client-upgrade rule: raw texts, then the values derived from them.
struct MEVHELP_API UpgradeVersionInfo {
  TX::CStringT reservedUpgradeText;  // reserved; never filled
  TX::CStringT downloadURL;
  TX::CStringT upgradeMessage;
  TX::CStringT clientDownloadURL;
  TX::CStringT clientVersionNumber;
  TX::CStringT upgradeRuleID;
  TX::CStringT ruleType;
  TX::CStringT actionCode;
  int upgradeOptional = 0;  // 1 unless the action type names a forced upgrade
  int ruleTypeValue = 0;    // decimal value of ruleType
  int actionCodeValue = 0;  // decimal value of actionCode
};

// The whole initial configuration.
struct MEVHELP_API InitialConfig : POLICY_BASE, USER_BASE, ORG_BASE, UpgradeVersionInfo {
  TX::CStringT caCert;
  TX::CStringT randomBits;
  TX::CStringT SpaceWFURL;
  TX::CStringT StandAloneWFURL;
  TX::CStringT VOXAHelpUrl;
  TX::CStringT PCSAddr;
  TX::CStringT CalendarURL;
  TX::CStringT SpaceTourUrl;
  TX::CStringT DMSURL;
  TX::CStringT UpgradeURL;
  TX::CStringT LearnMoreURL;
  TX::CStringT ZoltaAVURL;
  TX::CStringT ZoltaDSURL;
  TX::CStringT defaultOutstandingInvitation;
  TX::CStringT ZoltaSTUNURL;
  TX::CStringT ZoltaSTUNProbe1URL;
  TX::CStringT ZoltaSTUNProbe2URL;
  TX::CStringT CalendarServerURL;
  TX::CStringT reservedConfigText1;  // reserved; never filled
  TX::CStringT reservedConfigText2;  // reserved; never filled

  int supportsSlashF = 0;
  int allowViewContactPhoto = 0;
  int allowShowQuickContacts = 0;
  int showQuickContacts = 0;
  int allowShowObserverGroup = 0;
  int showObserverGroup = 0;
  int allowGroupChatInvitation = 0;
  int groupChatInvitation = 0;
  int allowOutstandingInvitation = 0;
  int imLoggingEnabled = 0;

  // The Outlook integration items (key, value), in document order; empty pairs included.
  std::vector<std::pair<TX::CStringT, TX::CStringT>> outlookItems;
  std::vector<std::pair<TX::CStringT, TX::CStringT>> reservedPairList;  // reserved; never filled
};

// Reads the initial configuration held by the element at `prefix`.
class MEVHELP_API CInitialConfigResp : public CXMLWapiMessage, public InitialConfig {
 public:
  // `prefix` is the absolute path of the element holding the configuration, ending in "/"
  // (for example "/zltapi/return/"); every path read is relative to it.
  explicit CInitialConfigResp(const TX::CStringT& prefix);
  // Copies carry the values only: a copy is not meant to be parsed into.
  CInitialConfigResp(const CInitialConfigResp& other);
  CInitialConfigResp& operator=(const CInitialConfigResp& other);
  ~CInitialConfigResp() override;

  // Runs the status handling of CXMLWapiMessage, then: when the prefix element closes,
  // derives every flag and number; when an Outlook item or an invitee closes, appends it to
  // outlookItems or invitees and empties the working texts.
  void OnEndNodeListEvent(unsigned int id) override;

  TX::CStringT prefix;

  // Raw element texts. invitedByJID and invitedByToken are for the application; the others
  // feed the derived flags, and itemKey, itemValue, inviteeEmail and inviteeToken hold the
  // item or invitee being read.
  TX::CStringT userIMVisibility_B;
  // The raw text of "org/ext/ZLT/viewContactPhoto/". It hides the flag derived from it,
  // ORG_BASE::viewContactPhoto: read the flag as config.ORG_BASE::viewContactPhoto.
  TX::CStringT viewContactPhoto;
  TX::CStringT HasSpaces;
  TX::CStringT IM_AES_ENCODING;
  TX::CStringT IM_NO_ENCODING;
  TX::CStringT AutomaticUpdates;
  TX::CStringT actionType;
  TX::CStringT itemKey;
  TX::CStringT itemValue;
  TX::CStringT inviteeEmail;
  TX::CStringT inviteeToken;
  TX::CStringT SupportsSlashF;
  TX::CStringT allowViewContactPhoto_B;
  TX::CStringT allowShowQuickContacts_B;
  TX::CStringT showQuickContacts_B;
  TX::CStringT allowShowObserverGroup_B;
  TX::CStringT showObserverGroup_B;
  TX::CStringT allowGroupChatInvitation_B;
  TX::CStringT groupChatInvitation_B;
  TX::CStringT allowOutstandingInvitation_B;
  TX::CStringT IMLoggingEnabled;
  TX::CStringT invitedByJID;
  TX::CStringT invitedByToken;

  // The pending invitations (email, token), in document order.
  std::vector<std::pair<TX::CStringT, TX::CStringT>> invitees;
};

// Reads the client-upgrade rule and four access policies held by the element at `prefix`.
// At the end of the parse actionCodeValue and ruleTypeValue are derived; upgradeOptional is
// not derived here and stays 0, and the access texts stay raw.
class MEVHELP_API get_upgrade_info_resp : public CXMLWapiMessage, public UpgradeVersionInfo {
 public:
  explicit get_upgrade_info_resp(const TX::CStringT& prefix = "/zltapi/return/");
  get_upgrade_info_resp(const get_upgrade_info_resp& other);
  get_upgrade_info_resp& operator=(const get_upgrade_info_resp& other);
  ~get_upgrade_info_resp() override;

  void OnEndParse() override;

  TX::CStringT actionType;
  TX::CStringT AutomaticUpdates;
  TX::CStringT IM_AES_ENCODING;
  TX::CStringT IM_SSL_ENCODING;
  TX::CStringT IM_NO_ENCODING;
};

#endif  // MEVHELP_WAPI_INITIAL_CONFIG_H_
