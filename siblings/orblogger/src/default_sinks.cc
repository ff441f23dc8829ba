/*
 * Builds the two sinks that loggers share when lines do not go to a host's sink: standard error
 * and a replaceable rotating file. A single DefaultSinks object, made on first use, reads the
 * environment and holds both. Each logger gets the same two sink pointers, so replacing the file
 * inside its slot reaches loggers made earlier. A combined threshold is kept beside the sinks, so
 * callers can ask whether some sink takes a level without locking.
 */
#include "default_sinks.h"

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>
#include <tx/str_convert.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "log_file.h"

namespace orblogger {
namespace {

// The count covers the rotated files only; with the one being written, about 40 MiB can be on
// disk.
constexpr std::size_t kFileSize = std::size_t{10} * 1024 * 1024;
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
  // Folds ASCII letters only, whatever the locale. Only the given text is folded, so the names in
  // the table must be lower case.
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  const std::string_view given(text);
  for (const Name& n : kNames) {
    const std::string_view name(n.name);
    // The sizes are compared first, which keeps std::equal within `name`. "WARN" fails on
    // "warning" by length, then matches "warn" and gives 3.
    if (given.size() == name.size() && std::equal(given.begin(), given.end(), name.begin(),
                                                  [&](char a, char b) { return lower(a) == b; })) {
      return n.level;
    }
  }
  return 0;
}

// A UTF-8 path in the form the file sink opens (UTF-16 where spdlog takes wide file names),
// and back, for messages. Templates, so that only the branch of this build's form compiles.
template <class Path>
Path path_from_utf8(std::string_view utf8) {
  if constexpr (std::is_same_v<typename Path::value_type, char>) {
    return Path(utf8);
  } else {
    // One UTF-8 byte never yields more than one UTF-16 unit, so the byte count is room enough.
    Path wide(utf8.size(), L'\0');
    wide.resize(tx_str_convert(65001, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                               static_cast<int>(utf8.size())));
    return wide;
  }
}

template <class Path>
std::string utf8_from_path(const Path& path) {
  if constexpr (std::is_same_v<typename Path::value_type, char>) {
    return path;
  } else {
    // Four bytes per unit covers the longest UTF-8 sequence, whatever the width of wchar_t.
    std::string narrow(path.size() * 4, '\0');
    narrow.resize(tx_str_convert(65001, narrow.data(), static_cast<int>(narrow.size()), path.data(),
                                 static_cast<int>(path.size())));
    return narrow;
  }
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
  // With neither variable set, standard error takes up to 3 and the slot stays empty. With only
  // ORB_LOG_FILE set, the file takes up to 5 and the threshold becomes 5. The slot and
  // stderr_level_ must be set before open_file, which uses both.
  DefaultSinks() {
    env_level_ = level_from_environment();
    const int stderr_level = env_level_ != 0 ? env_level_ : ORBLogLevel_Warning;
    err_ = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    err_->set_level(to_spdlog(stderr_level));
    err_->set_pattern(kPattern);
    stderr_level_ = stderr_level;
    file_slot_ = std::make_shared<spdlog::sinks::dist_sink_mt>();
    threshold_ = stderr_level;
    if (const spdlog::filename_t path = log_file_from_environment(); !path.empty()) {
      open_file(path, env_level_ != 0 ? env_level_ : ORBLogLevel_Debug, "ORB_LOG_FILE");
    }
  }

  std::vector<spdlog::sink_ptr> sinks() const { return {err_, file_slot_}; }
  int threshold() const { return threshold_.load(std::memory_order_relaxed); }
  int env_level() const { return env_level_; }

  // Opens the new file before touching the slot, so a failed open leaves the current sink and
  // threshold in place. An empty path empties the slot instead.
  int open_file(const spdlog::filename_t& path, int level, const char* who) {
    if (path.empty()) {
      std::lock_guard lock(mutex_);
      file_slot_->set_sinks({});
      threshold_ = stderr_level_;
      return 0;
    }
    std::shared_ptr<spdlog::sinks::rotating_file_sink_mt> file;
    try {
      file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, kFileSize, kFileCount);
    } catch (const spdlog::spdlog_ex& e) {
      std::fprintf(stderr, "orblogger: %s cannot open the log file \"%s\" (%s); %s\n", who,
                   utf8_from_path(path).c_str(), e.what(),
                   has_file_ ? "the earlier log file stays" : "no log file is written");
      return -1;
    }
    file->set_level(to_spdlog(level));
    file->set_pattern(kPattern);
    std::lock_guard lock(mutex_);
    file_slot_->set_sinks({file});
    has_file_ = true;
    // The higher number is the more verbose: with standard error at 3, a file at 4 gives 4, while
    // a file at 2 leaves 3.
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
  // Atomic because threshold() reads it without taking mutex_.
  std::atomic<int> threshold_{ORBLogLevel_Warning};
};

DefaultSinks& default_sinks() {
  static DefaultSinks sinks;
  return sinks;
}

}  // namespace

// spdlog numbers its levels the other way, with errors highest, so the two scales must not be
// compared directly.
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
  // Info and debug lines may wait in the file's buffer until it fills or a warning or error
  // flushes it.
  logger->flush_on(spdlog::level::warn);
  return logger;
}

int initial_logger_level() {
  const int configured = default_sinks().env_level();
  return configured != 0 ? configured : ORBLogLevel_Info;
}

// The level is checked first, so a bad level changes nothing even when `path` is null. A null path
// becomes an empty one, which closes the file.
int set_log_file(const char* path, int level) {
  if (level < ORBLogLevel_Error || level > ORBLogLevel_Debug) {
    std::fprintf(stderr,
                 "orblogger: ORBLogger_setLogFile level %d is not 2 (error) to 5 (debug); the log "
                 "file is unchanged\n",
                 level);
    return -1;
  }
  return default_sinks().open_file(path_from_utf8<spdlog::filename_t>(path != nullptr ? path : ""),
                                   level, "ORBLogger_setLogFile");
}

}  // namespace orblogger
