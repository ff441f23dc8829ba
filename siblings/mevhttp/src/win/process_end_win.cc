#include <windows.h>

#include "process_end.h"

namespace mevhttp::detail {

// ntdll's RtlDllShutdownInProgress is TRUE from ExitProcess on, when the other threads are
// gone and the DLLs are being detached; it is FALSE for a FreeLibrary while the process runs.
bool other_threads_stopped() {
  using Query = BOOLEAN(WINAPI*)();
  static const Query query = reinterpret_cast<Query>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlDllShutdownInProgress")));
  return query != nullptr && query() != FALSE;
}

}  // namespace mevhttp::detail
