// get_upgrade_info_resp: the client-upgrade rule and four access policies.
#include "mevhelp/wapi/initial_config.h"
#include "utils/text/decimal_field.h"
#include "wapi/selector_table.h"

namespace {

// The text selectors, in registration order.
const mevhelp::wapi::Selector<get_upgrade_info_resp> kSelectors[] = {
    {"clientUpgradeInfo/upgradeMessage/", &get_upgrade_info_resp::upgradeMessage},
    {"clientUpgradeInfo/clientDownloadURL/", &get_upgrade_info_resp::clientDownloadURL},
    {"clientUpgradeInfo/clientVersionNumber/", &get_upgrade_info_resp::clientVersionNumber},
    {"clientUpgradeInfo/upgradeRuleID/", &get_upgrade_info_resp::upgradeRuleID},
    {"clientUpgradeInfo/ruleType/", &get_upgrade_info_resp::ruleType},
    {"clientUpgradeInfo/action/actionCode/", &get_upgrade_info_resp::actionCode},
    {"clientUpgradeInfo/action/actionType/", &get_upgrade_info_resp::actionType},
    {"AutomaticUpdates/access/", &get_upgrade_info_resp::AutomaticUpdates},
    {"IM_AES_ENCODING/access/", &get_upgrade_info_resp::IM_AES_ENCODING},
    {"IM_SSL_ENCODING/access/", &get_upgrade_info_resp::IM_SSL_ENCODING},
    {"IM_NO_ENCODING/access/", &get_upgrade_info_resp::IM_NO_ENCODING},
};

}  // namespace

// Reads a client-upgrade answer into text members and turns two of them into numbers once the
// document has been parsed. The constructor registers the selectors below the given prefix, which
// is joined without a separator and so has to end in '/'. No element here is collected into a
// sequence, so the table has no node list and the conversion waits for OnEndParse.
get_upgrade_info_resp::get_upgrade_info_resp(const TX::CStringT& prefix) {
  mevhelp::wapi::register_selectors(*this, prefix, kSelectors);
}

get_upgrade_info_resp::get_upgrade_info_resp(const get_upgrade_info_resp& other) = default;
get_upgrade_info_resp& get_upgrade_info_resp::operator=(const get_upgrade_info_resp& other) =
    default;
get_upgrade_info_resp::~get_upgrade_info_resp() = default;

void get_upgrade_info_resp::OnEndParse() {
  CXMLWapiMessage::OnEndParse();
  // Converting at the end of the parse means that both texts are final, whatever their order in
  // the document. The access texts and actionType stay as received.
  actionCodeValue = mevhelp::utils::decimal_value(actionCode);
  ruleTypeValue = mevhelp::utils::decimal_value(ruleType);
}
