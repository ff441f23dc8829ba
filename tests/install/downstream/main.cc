// A client module built against an installed mevhelp: every exported header compiles, and
// the library and its siblings link and run.
#include <mevhelp/mevhelp.h>
#include <orblogger/orblogger.h>
#include <tx/tx.h>

#include <cstdio>
#include <string>

#include "system_checks.h"

namespace {
int lines = 0;
void count_line(void*, int, const char*, int, const char*, const char*) { ++lines; }
}  // namespace

int main() {
  ORBLogger_setSink(&count_line, nullptr);
  MEV_LOG(mevhelp::kLogInfo) << "downstream client " << 1;
  MEV_ASSERT(lines == 0);  // fails after the first line: a report, and the program goes on
  ORBLogger_setSink(nullptr, nullptr);
  TX::CStringT text("ok");
  if (lines != 2 || text != "ok") {
    std::printf("downstream: lines=%d\n", lines);
    return 1;
  }
  if (!system_checks()) return 1;
  std::printf("downstream: %s\n", text.c_str());
  return 0;
}
