#include <mevhelp/version.h>
#include <windows.h>

#include <cstdio>

#include "system_checks.h"

bool system_checks() {
  // The host ships mevhelp.dll beside its program, which is where LumGetVersion looks.
  const TX::CStringT version = LumGetVersion(false);
  if (version != MEVHELP_EXPECTED_FILE_VERSION) {
    std::printf("downstream: LumGetVersion(false) = '%s'\n", version.c_str());
    return false;
  }
  HMODULE library = GetModuleHandleW(L"mevhelp.dll");
  if (library == nullptr || GetProcAddress(library, "Aes128Cbc") == nullptr) {
    std::printf("downstream: no export named Aes128Cbc in mevhelp.dll\n");
    return false;
  }
  return true;
}
