// The commands of the mevhelp tool. Each takes its arguments (after the command's name),
// writes its result to standard output and returns an ExitCode (cli.h); a command line that
// does not fit throws UsageError, an input that cannot be read throws InputError, an input
// over the limit InputTooLarge (input.h).
#ifndef MEVHELP_TOOLS_MEVHELP_COMMANDS_H_
#define MEVHELP_TOOLS_MEVHELP_COMMANDS_H_

#include "tools/mevhelp/cli.h"
#include "tools/mevhelp/input.h"

namespace mevhelp_tool {

int run_parse(Args& args);
int run_base64(Args& args);
int run_xmpp_time(Args& args);
int run_version(Args& args);

// The help texts, printed by --help.
extern const char kParseHelp[];
extern const char kBase64Help[];
extern const char kXmppTimeHelp[];
extern const char kVersionHelp[];

}  // namespace mevhelp_tool

#endif  // MEVHELP_TOOLS_MEVHELP_COMMANDS_H_
