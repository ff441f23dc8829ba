// The sinks that take lines while the host has set none: standard error and a rotating file
// (ORB_LOG_FILE, or ORBLogger_setLogFile at any time). The environment is read once, on first
// use; a variable that cannot be used is reported then, once, on standard error.
#ifndef ORBLOGGER_DEFAULT_SINKS_H_
#define ORBLOGGER_DEFAULT_SINKS_H_

#include <orblogger/orblogger.h>
#include <spdlog/common.h>

#include <memory>
#include <string>

namespace spdlog {
class logger;
}

namespace orblogger {

// The lowest-priority level (the highest number) that some default sink takes.
int default_sinks_threshold();

// A spdlog logger named `name` that writes to the default sinks.
std::shared_ptr<spdlog::logger> make_default_logger(const std::string& name);

// The spdlog level of an ORBLogLevel (anything past information is debug).
spdlog::level::level_enum to_spdlog(int level);

// The initial level of a new logger: ORB_LOG_LEVEL, else information.
int initial_logger_level();

// ORBLogger_setLogFile: see orblogger.h.
int set_log_file(const char* path, int level);

}  // namespace orblogger

#endif  // ORBLOGGER_DEFAULT_SINKS_H_
