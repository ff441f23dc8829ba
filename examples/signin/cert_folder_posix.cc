/*
 * Redirects the certificate folder through the process environment, then lets check() judge the
 * effect.
 */
#include <cstdlib>
#include <optional>

#include "cert_folder.h"

namespace signin {

CertFolderScope::CertFolderScope(const std::filesystem::path& app_data) {
  // Copied because setenv may invalidate getenv's pointer; empty means the variable was unset and
  // must be unset again.
  std::optional<std::string> before;
  if (const char* value = std::getenv("XDG_CONFIG_HOME")) before = value;
  restore_ = [before] {
    if (before) {
      setenv("XDG_CONFIG_HOME", before->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  };
  setenv("XDG_CONFIG_HOME", app_data.c_str(), 1);
  check(app_data);
}

}  // namespace signin
