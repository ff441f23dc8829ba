// The field tables of every response class and record (field_table.h), for code that shows
// or compares any response: the mevhelp tool and the tests.
#ifndef MEVHELP_WAPI_RESPONSE_FIELDS_H_
#define MEVHELP_WAPI_RESPONSE_FIELDS_H_

#include "wapi/additional_config_fields.h"
#include "wapi/field_table.h"
#include "wapi/grant_session_fields.h"
#include "wapi/initial_config_fields.h"
#include "wapi/login_fields.h"
#include "wapi/message_fields.h"
#include "wapi/string_responses_fields.h"
#include "wapi/user_profile_fields.h"
#include "wapi/zlt_accounts_fields.h"

#endif  // MEVHELP_WAPI_RESPONSE_FIELDS_H_
