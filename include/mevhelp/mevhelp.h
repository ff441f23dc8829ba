// mevhelp: every exported header of the library.
#ifndef MEVHELP_MEVHELP_H_
#define MEVHELP_MEVHELP_H_

#include "mevhelp/base64.h"
#include "mevhelp/caltime.h"
#include "mevhelp/ciphers.h"
#include "mevhelp/displaytime.h"
#include "mevhelp/export.h"
#include "mevhelp/httputilx.h"
#include "mevhelp/ikrcrypto.h"
#include "mevhelp/keystore.h"
#include "mevhelp/lumcrypto.h"
#include "mevhelp/mevtrace.h"
#include "mevhelp/platform/file_utils.h"
#include "mevhelp/servertime.h"
#include "mevhelp/session_keys.h"
#include "mevhelp/systemtime.h"
#include "mevhelp/textutils.h"
#include "mevhelp/version.h"
#include "mevhelp/wapi/additional_config.h"
#include "mevhelp/wapi/grant_session.h"
#include "mevhelp/wapi/initial_config.h"
#include "mevhelp/wapi/login.h"
#include "mevhelp/wapi/message.h"
#include "mevhelp/wapi/string_responses.h"
#include "mevhelp/wapi/user_profile.h"
#include "mevhelp/wapi/zlt_accounts.h"
#include "mevhelp/xmpptime.h"

#endif  // MEVHELP_MEVHELP_H_
