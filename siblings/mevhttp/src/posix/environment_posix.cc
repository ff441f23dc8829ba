/*
 * Reads environment variables as strings; an unset one comes back empty.
 */
#include <cstdlib>

#include "environment.h"

namespace mevhttp::detail {

std::string environment_variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace mevhttp::detail
