// mevhelp xmpp-time [--local] TEXT: the fields that XmppTimeToSystemTime reads from TEXT.
#include <iostream>
#include <string>

#include "mevhelp/xmpptime.h"
#include "tools/mevhelp/commands.h"
#include "tools/mevhelp/json_fields.h"

namespace mevhelp_tool {

const char kXmppTimeHelp[] = R"(usage: mevhelp xmpp-time [--local] TEXT

Reads TEXT with the library's XMPP time reader and prints the SYSTEMTIME fields as JSON
(wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds). Accepted forms:
CCYY-MM-DDThh:mm:ss followed by "Z" or "+hh:mm"/"-hh:mm" (fractional seconds before it are
skipped), and the legacy CCYYMMDDThh:mm:ss. Fields are cut at fixed positions and not range
checked.

--local   convert to this machine's local time, applying the text's zone offset; without it
          the fields are given as written and the offset is not applied

Exit status: 0 accepted; 2 rejected by the reader; 64 usage.
)";

int run_xmpp_time(Args& args) {
  bool local = false;
  std::string text;
  if (!read_flag_and_operand(args, "--local", kXmppTimeHelp, "TEXT", local, text)) return kExitOk;

  SYSTEMTIME st{};
  if (!XmppTimeToSystemTime(text, &st, local)) {
    print_error("not an XMPP time text: \"" + text + "\"");
    return kExitBadInput;
  }
  Json fields = Json::object();
  MEVHELP_PUT(fields, st, wYear);
  MEVHELP_PUT(fields, st, wMonth);
  MEVHELP_PUT(fields, st, wDayOfWeek);
  MEVHELP_PUT(fields, st, wDay);
  MEVHELP_PUT(fields, st, wHour);
  MEVHELP_PUT(fields, st, wMinute);
  MEVHELP_PUT(fields, st, wSecond);
  MEVHELP_PUT(fields, st, wMilliseconds);
  print_json(fields);
  return kExitOk;
}

}  // namespace mevhelp_tool
