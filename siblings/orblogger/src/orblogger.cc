#include <orblogger/orblogger.h>
#include <spdlog/spdlog.h>
#include <tx/str_convert.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "common/no_destructor.h"
#include "default_sinks.h"

struct ORBLogger {
  std::string name;
  std::atomic<int> level;
  std::shared_ptr<spdlog::logger> output;
};

namespace {

struct HostSink {
  std::mutex mutex;  // held while the sink runs, so the host sees one line at a time
  ORBLogSinkFn fn = nullptr;
  void* context = nullptr;
  std::atomic<bool> set{false};
};

HostSink& host_sink() {
  static mevhelp::common::NoDestructor<HostSink>
      sink;  // outlives every static that may log at exit
  return *sink;
}

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<ORBLogger>, std::less<>> loggers;
};

Registry& registry() {
  static mevhelp::common::NoDestructor<Registry> r;
  return *r;
}

// A sink that logs from inside itself would wait on its own lock; such lines are dropped.
thread_local bool in_host_sink = false;

int clamp_level(int level) {
  return std::clamp(level, int{ORBLogLevel_Error}, int{ORBLogLevel_Debug});
}

}  // namespace

ORBLogger* ORBLogger_getLogger(const char* name) try {
  if (name == nullptr) return nullptr;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.loggers.find(std::string_view(name));
  if (it != r.loggers.end()) return it->second.get();
  auto logger = std::make_unique<ORBLogger>();
  logger->name = name;
  logger->level = orblogger::initial_logger_level();
  logger->output = orblogger::make_default_logger(logger->name);
  ORBLogger* result = logger.get();
  r.loggers.emplace(logger->name, std::move(logger));
  return result;
} catch (...) {
  return nullptr;  // out of memory: no logger, and every call on a null logger does nothing
}

int ORBLogger_setLogLevel(ORBLogger* logger, int level) {
  if (logger == nullptr) return -1;
  logger->level.store(clamp_level(level), std::memory_order_relaxed);
  return 0;
}

int ORBLog_isDebugEnabled(ORBLogger* logger) try {
  if (logger == nullptr) return 0;
  if (logger->level.load(std::memory_order_relaxed) < ORBLogLevel_Debug) return 0;
  if (host_sink().set.load(std::memory_order_acquire)) return 1;
  return orblogger::default_sinks_threshold() >= ORBLogLevel_Debug ? 1 : 0;
} catch (...) {
  return 0;  // the default sinks could not be made: nothing takes debug lines
}

void ORBLog(ORBLogger* logger, ORBLogLevel level, const char* file, int line, const char* function,
            const char* message) try {
  if (logger == nullptr || message == nullptr) return;
  if (static_cast<int>(level) > logger->level.load(std::memory_order_relaxed)) return;
  HostSink& host = host_sink();
  if (host.set.load(std::memory_order_acquire)) {
    if (in_host_sink) return;
    std::lock_guard lock(host.mutex);
    if (host.fn != nullptr) {
      struct InSink {
        InSink() { in_host_sink = true; }
        ~InSink() { in_host_sink = false; }
      } in_sink;
      host.fn(host.context, static_cast<int>(level), file != nullptr ? file : "", line,
              function != nullptr ? function : "", message);
      return;
    }
  }
  logger->output->log(spdlog::source_loc{file, line, function}, orblogger::to_spdlog(level), "{}",
                      message);
} catch (...) {
  // A line that cannot be written (no memory, a failing sink) is lost; the caller goes on.
}

void ORBLog(ORBLogger* logger, ORBLogLevel level, const char* file, int line, const char* function,
            const wchar_t* message) try {
  if (logger == nullptr || message == nullptr) return;
  if (static_cast<int>(level) > logger->level.load(std::memory_order_relaxed)) return;
  const std::wstring_view wide(message);
  std::string narrow(wide.size() * 4, '\0');
  narrow.resize(tx_str_convert(65001, narrow.data(), static_cast<int>(narrow.size()), wide.data(),
                               static_cast<int>(wide.size())));
  ORBLog(logger, level, file, line, function, narrow.c_str());
} catch (...) {
  // As above: the line is lost.
}

void ORBLogger_setSink(ORBLogSinkFn sink, void* context) try {
  HostSink& host = host_sink();
  std::lock_guard lock(host.mutex);
  host.fn = sink;
  host.context = context;
  host.set.store(sink != nullptr, std::memory_order_release);
} catch (...) {
  // The lock could not be taken: the sink stays as it was.
}

int ORBLogger_setLogFile(const char* path, int level) try {
  return orblogger::set_log_file(path, level);
} catch (...) {
  return -1;  // no memory for the sink: the log file stays as it was
}
