/*
 * Copies the environment's path unconverted; the null check keeps the string construction valid.
 */
#include <cstdlib>

#include "log_file.h"

namespace orblogger {

spdlog::filename_t log_file_from_environment() {
  const char* path = std::getenv("ORB_LOG_FILE");
  return path != nullptr ? spdlog::filename_t(path) : spdlog::filename_t();
}

}  // namespace orblogger
