// Where the default rotating log file goes: the environment variable ORB_LOG_FILE.
#ifndef ORBLOGGER_LOG_FILE_H_
#define ORBLOGGER_LOG_FILE_H_

#include <spdlog/common.h>

namespace orblogger {

// The path that ORB_LOG_FILE names, in the form the file sink opens (on Windows UTF-16, so that
// any path opens); empty when the variable is unset or empty.
spdlog::filename_t log_file_from_environment();

}  // namespace orblogger

#endif  // ORBLOGGER_LOG_FILE_H_
