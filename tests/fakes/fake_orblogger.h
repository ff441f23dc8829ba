// A fake orblogger that records every call the library makes into the logger.
//
//   fakes::OrbLog& log = fakes::OrbLog::instance();
//   log.reset();
//   log.debug_enabled = true;
//   ...code under test...
//   EXPECT_EQ(log.lines().back().message, "...");
#ifndef MEVHELP_TESTS_FAKES_FAKE_ORBLOGGER_H_
#define MEVHELP_TESTS_FAKES_FAKE_ORBLOGGER_H_

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

struct ORBLogger;

namespace fakes {

struct OrbLine {
  ORBLogger* logger;
  int orb_level;
  std::string file;
  int line;
  std::string function;
  std::string message;  // UTF-8, also for wide lines
  bool wide;
};

class OrbLog {
 public:
  static OrbLog& instance();

  // Forgets every recorded call; debug lines are wanted again.
  void reset();

  // What ORBLog_isDebugEnabled answers.
  std::atomic<bool> debug_enabled{true};

  // Every call in order: "getLogger:NAME", "setLogLevel:N", "isDebugEnabled", "log".
  std::vector<std::string> calls();
  std::vector<OrbLine> lines();
  // The lines whose message contains `text`.
  std::vector<OrbLine> lines_containing(const std::string& text);

  // Recording, used by the fake's functions.
  void record_call(std::string call);
  void record_line(OrbLine line);

 private:
  std::mutex mutex_;
  std::vector<std::string> calls_;
  std::vector<OrbLine> lines_;
};

// The handle the fake gives out.
ORBLogger* fake_logger_handle();

}  // namespace fakes

#endif  // MEVHELP_TESTS_FAKES_FAKE_ORBLOGGER_H_
