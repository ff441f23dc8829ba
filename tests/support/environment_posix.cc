/*
 * Wraps the POSIX environment calls: setting overwrites an existing value, and reading tells an
 * unset variable from an empty one.
 */
#include <stdlib.h>

#include "support/environment.h"

namespace test_env {

void set(const std::string& name, const std::string& value) {
  setenv(name.c_str(), value.c_str(), 1);
}

void unset(const std::string& name) { unsetenv(name.c_str()); }

std::optional<std::string> get(const std::string& name) {
  const char* value = getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace test_env
