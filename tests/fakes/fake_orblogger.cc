/*
 * Implements the logger's functions so that they write into the OrbLog singleton instead of a real
 * log. Each call adds a name to one list, and log lines also go to a second list with their level,
 * place and text. One mutex guards both lists, and readers get copies.
 */
#include "fakes/fake_orblogger.h"

#include <orblogger/orblogger.h>
#include <tx/str_convert.h>

#include <string_view>

namespace fakes {

OrbLog& OrbLog::instance() {
  // Allocated and never deleted, so code that logs during static destruction still finds a live
  // object.
  static OrbLog* log = new OrbLog;
  return *log;
}

void OrbLog::reset() {
  std::lock_guard lock(mutex_);
  calls_.clear();
  lines_.clear();
  debug_enabled = true;
}

std::vector<std::string> OrbLog::calls() {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<OrbLine> OrbLog::lines() {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<OrbLine> OrbLog::lines_containing(const std::string& text) {
  std::lock_guard lock(mutex_);
  std::vector<OrbLine> found;
  for (const OrbLine& l : lines_) {
    if (l.message.find(text) != std::string::npos) found.push_back(l);
  }
  return found;
}

void OrbLog::record_call(std::string call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

void OrbLog::record_line(OrbLine line) {
  std::lock_guard lock(mutex_);
  // Both lists grow under one lock, so the order of the "log" entries matches the order of the
  // lines even when threads log at once.
  calls_.push_back("log");
  lines_.push_back(std::move(line));
}

ORBLogger* fake_logger_handle() {
  // Only the address matters: it gives a non-null handle that stays the same for the whole run,
  // and nothing here reads through it.
  static char storage;
  return reinterpret_cast<ORBLogger*>(&storage);
}

}  // namespace fakes

ORBLogger* ORBLogger_getLogger(const char* name) {
  fakes::OrbLog::instance().record_call(std::string("getLogger:") + (name ? name : ""));
  return fakes::fake_logger_handle();
}

int ORBLogger_setLogLevel(ORBLogger*, int level) {
  fakes::OrbLog::instance().record_call("setLogLevel:" + std::to_string(level));
  return 0;
}

int ORBLog_isDebugEnabled(ORBLogger*) {
  fakes::OrbLog& log = fakes::OrbLog::instance();
  log.record_call("isDebugEnabled");
  return log.debug_enabled ? 1 : 0;
}

void ORBLog(ORBLogger* logger, ORBLogLevel level, const char* file, int line, const char* function,
            const char* message) {
  fakes::OrbLog::instance().record_line({logger, static_cast<int>(level), file ? file : "", line,
                                         function ? function : "", message ? message : "", false});
}

void ORBLog(ORBLogger* logger, ORBLogLevel level, const char* file, int line, const char* function,
            const wchar_t* message) {
  // Wide text is stored as UTF-8, so tests compare both overloads in the same way; the last field
  // tells them apart.
  const std::wstring_view wide(message ? message : L"");
  // Four bytes per wide character is the most UTF-8 can need. Two characters get 8 bytes, and the
  // string is then cut to the count the conversion returns.
  std::string narrow(wide.size() * 4, '\0');
  narrow.resize(tx_str_convert(65001, narrow.data(), static_cast<int>(narrow.size()), wide.data(),
                               static_cast<int>(wide.size())));
  fakes::OrbLog::instance().record_line({logger, static_cast<int>(level), file ? file : "", line,
                                         function ? function : "", narrow, true});
}

// Accepts a sink and ignores it; lines go to OrbLog alone.
void ORBLogger_setSink(ORBLogSinkFn, void*) {}
