#include "default_sinks.h"

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace orblogger {
namespace {

constexpr std::size_t kFileSize = 10 * 1024 * 1024;
constexpr std::size_t kFileCount = 3;
constexpr const char* kPattern = "%Y-%m-%d %H:%M:%S.%e [%t] %l %n %s:%# %!: %v";

// A level's name as an ORBLogLevel, ignoring case; 0 for no level.
int level_from_name(const char* text) {
  struct Name {
    const char* name;
    int level;
  };
  static constexpr Name kNames[] = {{"error", ORBLogLevel_Error},
                                    {"warning", ORBLogLevel_Warning},
                                    {"warn", ORBLogLevel_Warning},
                                    {"info", ORBLogLevel_Info},
                                    {"debug", ORBLogLevel_Debug}};
  for (const Name& n : kNames) {
    if (strcasecmp(text, n.name) == 0) return n.level;
  }
  return 0;
}

// ORB_LOG_LEVEL as an ORBLogLevel; 0 when unset or when it names no level (reported).
int level_from_environment() {
  const char* text = std::getenv("ORB_LOG_LEVEL");
  if (text == nullptr || *text == '\0') return 0;
  const int level = level_from_name(text);
  if (level == 0) {
    std::fprintf(stderr,
                 "orblogger: ORB_LOG_LEVEL=\"%s\" is not one of error, warning, info, debug; the "
                 "default levels apply\n",
                 text);
  }
  return level;
}

// Standard error and a slot for the log file that ORB_LOG_FILE or set_log_file fills.
class DefaultSinks {
 public:
  DefaultSinks() {
    env_level_ = level_from_environment();
    const int stderr_level = env_level_ != 0 ? env_level_ : ORBLogLevel_Warning;
    err_ = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    err_->set_level(to_spdlog(stderr_level));
    err_->set_pattern(kPattern);
    stderr_level_ = stderr_level;
    file_slot_ = std::make_shared<spdlog::sinks::dist_sink_mt>();
    threshold_ = stderr_level;
    if (const char* path = std::getenv("ORB_LOG_FILE"); path != nullptr && *path != '\0') {
      open_file(path, env_level_ != 0 ? env_level_ : ORBLogLevel_Debug, "ORB_LOG_FILE");
    }
  }

  std::vector<spdlog::sink_ptr> sinks() const { return {err_, file_slot_}; }
  int threshold() const { return threshold_.load(std::memory_order_relaxed); }
  int env_level() const { return env_level_; }

  int open_file(const char* path, int level, const char* who) {
    if (path == nullptr || *path == '\0') {
      std::lock_guard lock(mutex_);
      file_slot_->set_sinks({});
      threshold_ = stderr_level_;
      return 0;
    }
    std::shared_ptr<spdlog::sinks::rotating_file_sink_mt> file;
    try {
      file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, kFileSize, kFileCount);
    } catch (const spdlog::spdlog_ex& e) {
      std::fprintf(stderr, "orblogger: %s cannot open the log file \"%s\" (%s); %s\n", who, path,
                   e.what(), has_file_ ? "the earlier log file stays" : "no log file is written");
      return -1;
    }
    file->set_level(to_spdlog(level));
    file->set_pattern(kPattern);
    std::lock_guard lock(mutex_);
    file_slot_->set_sinks({file});
    has_file_ = true;
    threshold_ = std::max(stderr_level_, level);
    return 0;
  }

 private:
  std::mutex mutex_;  // orders replacements of the file
  spdlog::sink_ptr err_;
  std::shared_ptr<spdlog::sinks::dist_sink_mt> file_slot_;
  int env_level_ = 0;
  int stderr_level_ = ORBLogLevel_Warning;
  bool has_file_ = false;
  std::atomic<int> threshold_{ORBLogLevel_Warning};
};

DefaultSinks& default_sinks() {
  static DefaultSinks sinks;
  return sinks;
}

}  // namespace

spdlog::level::level_enum to_spdlog(int level) {
  switch (level) {
    case ORBLogLevel_Error:
      return spdlog::level::err;
    case ORBLogLevel_Warning:
      return spdlog::level::warn;
    case ORBLogLevel_Info:
      return spdlog::level::info;
    default:
      return spdlog::level::debug;
  }
}

int default_sinks_threshold() { return default_sinks().threshold(); }

std::shared_ptr<spdlog::logger> make_default_logger(const std::string& name) {
  const std::vector<spdlog::sink_ptr> sinks = default_sinks().sinks();
  auto logger = std::make_shared<spdlog::logger>(name, sinks.begin(), sinks.end());
  logger->set_level(spdlog::level::trace);  // levels are filtered before lines reach spdlog
  logger->flush_on(spdlog::level::warn);
  return logger;
}

int initial_logger_level() {
  const int configured = default_sinks().env_level();
  return configured != 0 ? configured : ORBLogLevel_Info;
}

int set_log_file(const char* path, int level) {
  if (level < ORBLogLevel_Error || level > ORBLogLevel_Debug) {
    std::fprintf(stderr,
                 "orblogger: ORBLogger_setLogFile level %d is not 2 (error) to 5 (debug); the log "
                 "file is unchanged\n",
                 level);
    return -1;
  }
  return default_sinks().open_file(path, level, "ORBLogger_setLogFile");
}

}  // namespace orblogger
