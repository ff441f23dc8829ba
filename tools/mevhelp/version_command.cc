// mevhelp version [--raw] FILE: the FileVersion text of a PE or ELF file.
#include <algorithm>
#include <iostream>
#include <string>

#include "tools/mevhelp/commands.h"
#include "utils/version/file_version.h"

namespace mevhelp_tool {

const char kVersionHelp[] = R"(usage: mevhelp version [--raw] FILE

Prints the version text of FILE with the library's file version reader: the "FileVersion"
value of a PE file's version resource (all translations, joined), or the FileVersion note of
an ELF file built by this project. As LumGetVersion reports it, every ',' becomes '.'.

--raw   print the text as the file holds it, ',' included

Exit status: 0 printed; 2 FILE holds no version text (or is neither PE nor ELF); 64 usage;
66 FILE cannot be read.
)";

int run_version(Args& args) {
  bool raw = false;
  std::string file;
  if (!read_flag_and_operand(args, "--raw", kVersionHelp, "FILE", raw, file)) return kExitOk;
  if (file == "-") args.fail("FILE must name a file");

  // Opening the file first tells an unreadable file (66) from one without a version (2).
  check_readable(file);
  std::string version = mevhelp::utils::file_version_of_path(file);
  if (version.empty()) {
    print_error("no version text in " + file);
    return kExitBadInput;
  }
  if (!raw) std::replace(version.begin(), version.end(), ',', '.');
  std::cout << version << '\n';
  return kExitOk;
}

}  // namespace mevhelp_tool
