// mevhelp xmpp-time [--local] TEXT: the fields that XmppTimeToSystemTime reads from TEXT.
#include <iostream>
#include <string>

#include "mevhelp/xmpptime.h"
#include "tools/mevhelp/commands.h"
#include "tools/mevhelp/json_document.h"
#include "wapi/field_table.h"

// Describes SYSTEMTIME, a plain struct, to the field-table code so that to_object can print it.
// The specialization has to stand before the first use that would instantiate the template.
template <>
struct mevhelp::wapi::Fields<SYSTEMTIME> {
  using T = SYSTEMTIME;
  // The fields follow the struct's own order, which is why wDayOfWeek stands between the month and
  // the day.
  static constexpr auto kTable = field_table(
      "SYSTEMTIME", MEVHELP_FIELD(T, wYear), MEVHELP_FIELD(T, wMonth), MEVHELP_FIELD(T, wDayOfWeek),
      MEVHELP_FIELD(T, wDay), MEVHELP_FIELD(T, wHour), MEVHELP_FIELD(T, wMinute),
      MEVHELP_FIELD(T, wSecond), MEVHELP_FIELD(T, wMilliseconds));
};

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

  // Zeroed first, so a field the reader leaves alone prints as 0 rather than as a random value.
  SYSTEMTIME st{};
  if (!XmppTimeToSystemTime(text, &st, local)) {
    // The quotes make an empty text or stray blanks visible in the message.
    print_error("not an XMPP time text: \"" + text + "\"");
    return kExitBadInput;
  }
  // Reached only for an accepted text, so a rejected one leaves standard output empty.
  print_json(to_object(st));
  return kExitOk;
}

}  // namespace mevhelp_tool
