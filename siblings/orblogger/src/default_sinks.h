// The sinks that take lines while the host has set none: standard error and, with
// ORB_LOG_FILE, a rotating file. Read from the environment once, on first use.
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

}  // namespace orblogger

#endif  // ORBLOGGER_DEFAULT_SINKS_H_
