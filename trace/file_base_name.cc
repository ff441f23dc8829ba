#include "mevhelp/mevtrace.h"

namespace mevhelp {

const char* file_base_name(const char* path) {
  if (path == nullptr) return "";
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return base;
}

}  // namespace mevhelp
