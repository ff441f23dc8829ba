/*
 * Compares the nine permission bits with 0600 exactly, so 0400 fails too.
 */
#include <sys/stat.h>

#include "support/owner_only.h"

namespace testing_files {

bool owner_only(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0777) == 0600;
}

}  // namespace testing_files
