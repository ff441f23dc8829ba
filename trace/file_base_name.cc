/*
 * Points into the given path without copying; null gives an empty text.
 */
#include "mevhelp/mevtrace.h"

namespace mevhelp {

const char* file_base_name(const char* path) {
  return path == nullptr ? "" : path + file_base_offset(path);
}

}  // namespace mevhelp
