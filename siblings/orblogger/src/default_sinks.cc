#include "default_sinks.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "log_file.h"

namespace orblogger {
namespace {

constexpr std::size_t kFileSize = std::size_t{10} * 1024 * 1024;
constexpr std::size_t kFileCount = 3;

// ORB_LOG_LEVEL as an ORBLogLevel, or 0 when unset or unknown.
int level_from_environment() {
  const char* text = std::getenv("ORB_LOG_LEVEL");
  if (text == nullptr) return 0;
  struct Name {
    const char* name;
    int level;
  };
  static constexpr Name kNames[] = {{"error", ORBLogLevel_Error},
                                    {"warning", ORBLogLevel_Warning},
                                    {"warn", ORBLogLevel_Warning},
                                    {"info", ORBLogLevel_Info},
                                    {"debug", ORBLogLevel_Debug}};
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  const std::string_view given(text);
  for (const Name& n : kNames) {
    const std::string_view name(n.name);
    if (given.size() == name.size() && std::equal(given.begin(), given.end(), name.begin(),
                                                  [&](char a, char b) { return lower(a) == b; })) {
      return n.level;
    }
  }
  return 0;
}

struct DefaultSinks {
  std::vector<spdlog::sink_ptr> sinks;
  int threshold = ORBLogLevel_Error;

  DefaultSinks() {
    const int configured = level_from_environment();
    const int stderr_level = configured != 0 ? configured : ORBLogLevel_Warning;
    auto err = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    err->set_level(to_spdlog(stderr_level));
    sinks.push_back(err);
    threshold = stderr_level;
    if (const spdlog::filename_t path = log_file_from_environment(); !path.empty()) {
      const int file_level = configured != 0 ? configured : ORBLogLevel_Debug;
      try {
        auto file =
            std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, kFileSize, kFileCount);
        file->set_level(to_spdlog(file_level));
        sinks.push_back(file);
        threshold = std::max(threshold, file_level);
      } catch (const spdlog::spdlog_ex&) {
        // An unwritable log file leaves standard error as the only sink.
      }
    }
    for (auto& sink : sinks) sink->set_pattern("%Y-%m-%d %H:%M:%S.%e [%t] %l %n %s:%# %!: %v");
  }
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

int default_sinks_threshold() { return default_sinks().threshold; }

std::shared_ptr<spdlog::logger> make_default_logger(const std::string& name) {
  const auto& sinks = default_sinks().sinks;
  auto logger = std::make_shared<spdlog::logger>(name, sinks.begin(), sinks.end());
  logger->set_level(spdlog::level::trace);  // levels are filtered before lines reach spdlog
  logger->flush_on(spdlog::level::warn);
  return logger;
}

int initial_logger_level() {
  const int configured = level_from_environment();
  return configured != 0 ? configured : ORBLogLevel_Info;
}

}  // namespace orblogger
