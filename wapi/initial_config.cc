// CInitialConfigResp: the initial configuration.
#include "mevhelp/wapi/initial_config.h"

#include <string_view>

#include "utils/text/decimal_field.h"
#include "wapi/config_flags.h"
#include "wapi/selector_table.h"

namespace {

using mevhelp::utils::decimal_value;
using mevhelp::utils::equals_ignoring_case;
using mevhelp::wapi::not_false_test;
using mevhelp::wapi::true_test;

// Parses the initial configuration in two stages: selectors collect raw texts, then the end event
// of a node list turns them into numbers or pairs. The table registers the text selectors and
// three node lists under the caller's prefix, and these ids tell OnEndNodeListEvent which list
// ended. The end of the prefix itself converts the flags and codes; the end of an outlook item or
// an invitee moves two scratch texts into a new pair. The clientUpgradeInfo paths with and without
// step/ share their target members, so the conversion need not know which form arrived.
enum : unsigned int { kConfigList = 3400, kOutlookItemList = 3401, kInviteeList = 3402 };

// The text selectors and node lists, in registration order.
const mevhelp::wapi::Selector<CInitialConfigResp> kSelectors[] = {
    {"org/orgID/", &CInitialConfigResp::orgID},
    {"org/namespaceID/", &CInitialConfigResp::namespaceID},
    {"org/orgType/", &CInitialConfigResp::orgType},
    {"org/ext/ZLT/userIMVisibility_B/", &CInitialConfigResp::userIMVisibility_B},
    {"org/ext/ZLT/allowViewContactPhoto_B/", &CInitialConfigResp::allowViewContactPhoto_B},
    {"org/ext/ZLT/viewContactPhoto/", &CInitialConfigResp::viewContactPhoto},
    {"org/ext/ZLT/allowShowQuickContacts_B/", &CInitialConfigResp::allowShowQuickContacts_B},
    {"org/ext/ZLT/showQuickContacts_B/", &CInitialConfigResp::showQuickContacts_B},
    {"org/ext/ZLT/allowShowObserverGroup_B/", &CInitialConfigResp::allowShowObserverGroup_B},
    {"org/ext/ZLT/showObserverGroup_B/", &CInitialConfigResp::showObserverGroup_B},
    {"org/ext/ZLT/allowGroupChatInvitation_B/", &CInitialConfigResp::allowGroupChatInvitation_B},
    {"org/ext/ZLT/groupChatInvitation_B/", &CInitialConfigResp::groupChatInvitation_B},
    {"org/ext/ZLT/allowOutstandingInvitation_B/",
     &CInitialConfigResp::allowOutstandingInvitation_B},
    {"org/ext/ZLT/defaultOutstandingInvitation/",
     &CInitialConfigResp::defaultOutstandingInvitation},
    {"step/clientUpgradeInfo/upgradeMessage/", &CInitialConfigResp::upgradeMessage},
    {"step/clientUpgradeInfo/clientDownloadURL/", &CInitialConfigResp::clientDownloadURL},
    {"step/clientUpgradeInfo/clientVersionNumber/", &CInitialConfigResp::clientVersionNumber},
    {"step/clientUpgradeInfo/upgradeRuleID/", &CInitialConfigResp::upgradeRuleID},
    {"step/clientUpgradeInfo/ruleType/", &CInitialConfigResp::ruleType},
    {"step/clientUpgradeInfo/action/actionCode/", &CInitialConfigResp::actionCode},
    {"step/clientUpgradeInfo/downloadURL/", &CInitialConfigResp::downloadURL},
    {"step/clientUpgradeInfo/action/actionType/", &CInitialConfigResp::actionType},
    {"user/userID/", &CInitialConfigResp::userID},
    {"user/userName/", &CInitialConfigResp::userName},
    {"user/email/", &CInitialConfigResp::email},
    {"user/displayName/", &CInitialConfigResp::displayName},
    {"user/ext/ZLT/randomBits/", &CInitialConfigResp::randomBits},
    {"user/ext/IM/invitedBy/JID/", &CInitialConfigResp::invitedByJID},
    {"user/ext/IM/invitedBy/token/", &CInitialConfigResp::invitedByToken},
    {"user/ext/IM/invitees/invitee/email/", &CInitialConfigResp::inviteeEmail},
    {"user/ext/IM/invitees/invitee/token/", &CInitialConfigResp::inviteeToken},
    {"ProbeAccess/HasSpaces/access/", &CInitialConfigResp::HasSpaces},
    {"ProbeAccess/IM_AES_ENCODING/access/", &CInitialConfigResp::IM_AES_ENCODING},
    {"ProbeAccess/IM_NO_ENCODING/access/", &CInitialConfigResp::IM_NO_ENCODING},
    {"ProbeAccess/IMLoggingEnabled/access/", &CInitialConfigResp::IMLoggingEnabled},
    {"ProbeAccess/AutomaticUpdates/access/", &CInitialConfigResp::AutomaticUpdates},
    {"clientUpgradeInfo/upgradeMessage/", &CInitialConfigResp::upgradeMessage},
    {"clientUpgradeInfo/clientDownloadURL/", &CInitialConfigResp::clientDownloadURL},
    {"clientUpgradeInfo/clientVersionNumber/", &CInitialConfigResp::clientVersionNumber},
    {"clientUpgradeInfo/upgradeRuleID/", &CInitialConfigResp::upgradeRuleID},
    {"clientUpgradeInfo/ruleType/", &CInitialConfigResp::ruleType},
    {"clientUpgradeInfo/action/actionCode/", &CInitialConfigResp::actionCode},
    {"clientUpgradeInfo/action/actionType/", &CInitialConfigResp::actionType},
    {"caCert/", &CInitialConfigResp::caCert},
    {"clientServerConfig/SpaceWFURL/", &CInitialConfigResp::SpaceWFURL},
    {"clientServerConfig/StandAloneWFURL/", &CInitialConfigResp::StandAloneWFURL},
    {"clientServerConfig/VOXAHelpUrl/", &CInitialConfigResp::VOXAHelpUrl},
    {"clientServerConfig/PCSAddr/", &CInitialConfigResp::PCSAddr},
    {"clientServerConfig/CalendarURL/", &CInitialConfigResp::CalendarURL},
    {"clientServerConfig/SpaceTourUrl/", &CInitialConfigResp::SpaceTourUrl},
    {"clientServerConfig/DMSURL/", &CInitialConfigResp::DMSURL},
    {"clientServerConfig/SupportsSlashF/", &CInitialConfigResp::SupportsSlashF},
    {"clientServerConfig/UpgradeURL/", &CInitialConfigResp::UpgradeURL},
    {"clientServerConfig/LearnMoreURL/", &CInitialConfigResp::LearnMoreURL},
    {"clientServerConfig/ZoltaAVURL/", &CInitialConfigResp::ZoltaAVURL},
    {"clientServerConfig/ZoltaDSURL/", &CInitialConfigResp::ZoltaDSURL},
    {"clientServerConfig/ZoltaSTUNURL/", &CInitialConfigResp::ZoltaSTUNURL},
    {"clientServerConfig/ZoltaSTUNProbe1URL/", &CInitialConfigResp::ZoltaSTUNProbe1URL},
    {"clientServerConfig/ZoltaSTUNProbe2URL/", &CInitialConfigResp::ZoltaSTUNProbe2URL},
    {"clientServerConfig/CalendarServerURL/", &CInitialConfigResp::CalendarServerURL},
    {"clientServerConfig/outlookintegration/item/key/", &CInitialConfigResp::itemKey},
    {"clientServerConfig/outlookintegration/item/value/", &CInitialConfigResp::itemValue},
    {"", nullptr, kConfigList},
    {"clientServerConfig/outlookintegration/item/", nullptr, kOutlookItemList},
    {"user/ext/IM/invitees/invitee/", nullptr, kInviteeList},
};

// Compares the whole text, ignoring ASCII case: "FORCED UPGRADE" matches, while "Forced Upgrade 2"
// and an empty text do not.
bool names_forced_upgrade(std::string_view action_type) {
  return equals_ignoring_case(action_type, "Forced Upgrade") ||
         equals_ignoring_case(action_type, "Org Manageable Forced Upgrade");
}

}  // namespace

// Paths are joined by plain concatenation, so the prefix has to end in '/': "/zltapi/return/" with
// "org/orgID/" gives "/zltapi/return/org/orgID/".
CInitialConfigResp::CInitialConfigResp(const TX::CStringT& prefix_path) : prefix(prefix_path) {
  mevhelp::wapi::register_selectors(*this, prefix, kSelectors);
}

CInitialConfigResp::CInitialConfigResp(const CInitialConfigResp& other) = default;
CInitialConfigResp& CInitialConfigResp::operator=(const CInitialConfigResp& other) = default;
CInitialConfigResp::~CInitialConfigResp() = default;

// The base handler runs first, since the message and response lists of the status block report
// through this same function and the base extracts the exception texts there.
void CInitialConfigResp::OnEndNodeListEvent(unsigned int id) {
  CXMLWapiMessage::OnEndNodeListEvent(id);
  switch (id) {
    case kConfigList:
      // true_test needs the word itself: an absent element, "yes" or "1" gives 0.
      userIMVisibility = true_test(userIMVisibility_B);
      hasSpaces = true_test(HasSpaces);
      automaticUpdates = true_test(AutomaticUpdates);
      // An empty or unknown actionType gives 1, so an answer without an upgrade action counts as
      // optional.
      upgradeOptional = names_forced_upgrade(actionType) ? 0 : 1;
      actionCodeValue = decimal_value(actionCode);
      ruleTypeValue = decimal_value(ruleType);
      // Starting from 0 drops the bits of an earlier event on the same object. With both encodings
      // granted the result is 4 | 1 = 5, with IM_AES_ENCODING alone 4, with neither 0.
      encodingFlags = 0;
      if (true_test(IM_AES_ENCODING)) encodingFlags |= 4;
      if (true_test(IM_NO_ENCODING)) encodingFlags |= 1;
      // These switches are on unless the text is "false": an absent element gives 1, and so does
      // "no". With true_test instead, a missing element would turn its switch off.
      supportsSlashF = not_false_test(SupportsSlashF);
      // The response's own text viewContactPhoto hides the number of the same name in ORG_BASE, so
      // the qualifier is needed to reach the number.
      ORG_BASE::viewContactPhoto = not_false_test(viewContactPhoto);
      allowViewContactPhoto = not_false_test(allowViewContactPhoto_B);
      allowShowQuickContacts = not_false_test(allowShowQuickContacts_B);
      allowShowObserverGroup = not_false_test(allowShowObserverGroup_B);
      allowGroupChatInvitation = not_false_test(allowGroupChatInvitation_B);
      allowOutstandingInvitation = not_false_test(allowOutstandingInvitation_B);
      // The show and chat settings default the other way from their allow counterparts: with both
      // elements absent, allowShowQuickContacts is 1 while showQuickContacts is 0.
      showQuickContacts = true_test(showQuickContacts_B);
      showObserverGroup = true_test(showObserverGroup_B);
      groupChatInvitation = true_test(groupChatInvitation_B);
      imLoggingEnabled = true_test(IMLoggingEnabled);
      break;
    case kOutlookItemList:
      // Emptying the scratch texts after each item keeps the next one from inheriting a value.
      // After an item (a, 1), an item b without a value gives the pair (b, "") and not (b, 1).
      // Repeated keys are all kept, in the order their items end.
      outlookItems.emplace_back(itemKey, itemValue);
      itemKey.clear();
      itemValue.clear();
      break;
    case kInviteeList:
      // The same scheme as for the outlook items: an invitee without a token gets an empty second
      // text, not the token of the one before.
      invitees.emplace_back(inviteeEmail, inviteeToken);
      inviteeEmail.clear();
      inviteeToken.clear();
      break;
    default:
      break;
  }
}
