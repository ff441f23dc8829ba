/*
 * Pairs the name of each listed field of get_upgrade_info_resp with a pointer to that member, so
 * that code working from the table can reach the fields of an object by name. The inherited status
 * fields come first, and the upgrade fields follow.
 */
#include "wapi/fields.h"

namespace config_test {

// Every field of get_upgrade_info_resp in declaration order.
const FieldTable<get_upgrade_info_resp>& upgrade_info_fields() {
  using C = get_upgrade_info_resp;
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid and callers share one table.
  static const FieldTable<C> table = {
      {"result", &C::result},
      {"exceptionID", &C::exceptionID},
      {"reason", &C::reason},
      {"cascadingExceptionID", &C::cascadingExceptionID},
      {"siteException", &C::siteException},
      {"message", &C::message},
      {"reservedUpgradeText", &C::reservedUpgradeText},
      {"downloadURL", &C::downloadURL},
      {"upgradeMessage", &C::upgradeMessage},
      {"clientDownloadURL", &C::clientDownloadURL},
      {"clientVersionNumber", &C::clientVersionNumber},
      {"upgradeRuleID", &C::upgradeRuleID},
      {"ruleType", &C::ruleType},
      {"actionCode", &C::actionCode},
      {"upgradeOptional", &C::upgradeOptional},
      {"ruleTypeValue", &C::ruleTypeValue},
      {"actionCodeValue", &C::actionCodeValue},
      {"actionType", &C::actionType},
      {"AutomaticUpdates", &C::AutomaticUpdates},
      {"IM_AES_ENCODING", &C::IM_AES_ENCODING},
      {"IM_SSL_ENCODING", &C::IM_SSL_ENCODING},
      {"IM_NO_ENCODING", &C::IM_NO_ENCODING},
  };
  return table;
}

}  // namespace config_test
