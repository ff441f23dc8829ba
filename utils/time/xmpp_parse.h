// Reading an XMPP date-time text into its fields and its zone offset, shared by the exported
// parser and the server clock functions.
#ifndef MEVHELP_UTILS_XMPP_PARSE_H_
#define MEVHELP_UTILS_XMPP_PARSE_H_

#include <string_view>

#include "mevhelp/systemtime.h"

namespace mevhelp::utils {

// The fields as written in `text` and the zone offset in seconds east of UTC (0 for 'Z' and
// for the legacy form). False when the text is refused; the outputs are then untouched.
bool parse_xmpp_time(std::string_view text, SYSTEMTIME* fields, long* offset);

}  // namespace mevhelp::utils

#endif  // MEVHELP_UTILS_XMPP_PARSE_H_
