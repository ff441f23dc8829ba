#include <gtest/gtest.h>
#include <orblogger/orblogger.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/environment.h"

namespace {

// Windows ends a line in the log file with CR LF, other systems with LF.
#if defined(_WIN32)
constexpr const char* kLineEnd = "\r\n";
#else
constexpr const char* kLineEnd = "\n";
#endif

struct Captured {
  int level;
  std::string file;
  int line;
  std::string function;
  std::string message;
};

struct Capture {
  std::mutex mutex;
  std::vector<Captured> lines;
  static void sink(void* context, int level, const char* file, int line, const char* function,
                   const char* message) {
    auto* self = static_cast<Capture*>(context);
    std::lock_guard lock(self->mutex);
    self->lines.push_back({level, file, line, function, message});
  }
};

class OrbLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override { ORBLogger_setSink(&Capture::sink, &capture_); }
  void TearDown() override { ORBLogger_setSink(nullptr, nullptr); }
  Capture capture_;
};

TEST_F(OrbLoggerTest, SameNameSameLogger) {
  EXPECT_EQ(ORBLogger_getLogger("a.b"), ORBLogger_getLogger("a.b"));
  EXPECT_NE(ORBLogger_getLogger("a.b"), ORBLogger_getLogger("a.c"));
  EXPECT_EQ(ORBLogger_getLogger(nullptr), nullptr);
}

TEST_F(OrbLoggerTest, LevelFiltersLinesAndDebugGate) {
  ORBLogger* log = ORBLogger_getLogger("test.levels");
  ORBLogger_setLogLevel(log, ORBLogLevel_Warning);
  EXPECT_EQ(ORBLog_isDebugEnabled(log), 0);
  ORBLog(log, ORBLogLevel_Error, "f.cc", 1, "fn", "error");
  ORBLog(log, ORBLogLevel_Warning, "f.cc", 2, "fn", "warning");
  ORBLog(log, ORBLogLevel_Info, "f.cc", 3, "fn", "info");
  ORBLog(log, ORBLogLevel_Debug, "f.cc", 4, "fn", "debug");
  ORBLogger_setLogLevel(log, ORBLogLevel_Debug);
  EXPECT_NE(ORBLog_isDebugEnabled(log), 0);  // the host sink takes debug lines
  ORBLog(log, ORBLogLevel_Debug, "f.cc", 5, "fn", L"wide \u00E9");
  ASSERT_EQ(capture_.lines.size(), 3u);
  EXPECT_EQ(capture_.lines[0].message, "error");
  EXPECT_EQ(capture_.lines[0].level, 2);
  EXPECT_EQ(capture_.lines[1].message, "warning");
  EXPECT_EQ(capture_.lines[2].message, "wide \xC3\xA9");
  EXPECT_EQ(capture_.lines[2].file, "f.cc");
  EXPECT_EQ(capture_.lines[2].line, 5);
  EXPECT_EQ(capture_.lines[2].function, "fn");
}

TEST_F(OrbLoggerTest, NullsWriteNothingAndDoNotCrash) {
  ORBLog(nullptr, ORBLogLevel_Error, "f", 1, "g", "x");
  ORBLog(ORBLogger_getLogger("test.null"), ORBLogLevel_Error, nullptr, 1, nullptr, "x");
  ORBLog(ORBLogger_getLogger("test.null"), ORBLogLevel_Error, "f", 1, "g",
         static_cast<const char*>(nullptr));
  EXPECT_EQ(ORBLogger_setLogLevel(nullptr, 5), -1);
  EXPECT_EQ(ORBLog_isDebugEnabled(nullptr), 0);
  ASSERT_EQ(capture_.lines.size(), 1u);
  EXPECT_EQ(capture_.lines[0].file, "");
}

TEST_F(OrbLoggerTest, LinesFromManyThreadsArriveWholeAndComplete) {
  ORBLogger* log = ORBLogger_getLogger("test.threads");
  ORBLogger_setLogLevel(log, ORBLogLevel_Debug);
  constexpr int kThreads = 8, kLines = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([=] {
      for (int i = 0; i < kLines; ++i) {
        const std::string text = "thread " + std::to_string(t) + " line " + std::to_string(i) +
                                 std::string(100, static_cast<char>('a' + t));
        ORBLog(log, ORBLogLevel_Info, "f", i, "g", text.c_str());
      }
    });
  }
  for (auto& th : threads) th.join();
  ASSERT_EQ(capture_.lines.size(), static_cast<std::size_t>(kThreads * kLines));
  std::set<std::string> seen;
  for (const auto& l : capture_.lines) {
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(l.message.c_str(), "thread %d line %d", &t, &i), 2);
    EXPECT_EQ(l.message.substr(l.message.size() - 100),
              std::string(100, static_cast<char>('a' + t)));
    seen.insert(l.message);
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
}

TEST_F(OrbLoggerTest, NullSinkRestoresDefaultSinks) {
  ORBLogger_setSink(nullptr, nullptr);
  ORBLogger* log = ORBLogger_getLogger("test.restore");
  ORBLogger_setLogLevel(log, ORBLogLevel_Error);
  ORBLog(log, ORBLogLevel_Error, "f", 1, "g", "to stderr");
  EXPECT_TRUE(capture_.lines.empty());
}

// The default sinks read the environment once, so each case runs in a fresh process.
class OrbLoggerEnvironment : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A UTF-8 path as the file system names it (UTF-16 on Windows).
std::filesystem::path file_path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string read_file(const std::string& path) {
  std::ifstream in(file_path(path), std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Each case names its file: a plain one, and one whose name the ANSI code page of a Windows
// system cannot spell, which opens only through UTF-16.
class OrbLoggerLogFile : public OrbLoggerEnvironment,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(OrbLoggerLogFile, TakesEveryLineEachEndedAsTheSystemEndsLines) {
  const std::string path = ::testing::TempDir() + GetParam();
  std::filesystem::remove(file_path(path));
  EXPECT_EXIT(
      {
        test_env::set("ORB_LOG_FILE", path);
        test_env::unset("ORB_LOG_LEVEL");
        ORBLogger* log = ORBLogger_getLogger("test.file");
        ORBLogger_setLogLevel(log, ORBLogLevel_Debug);
        if (ORBLog_isDebugEnabled(log) == 0) std::exit(3);
        ORBLog(log, ORBLogLevel_Debug, "file.cc", 7, "fn", "debug line");
        ORBLog(log, ORBLogLevel_Error, "file.cc", 8, "fn", "error line");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "error line");
  const std::string text = read_file(path);
  EXPECT_NE(text.find(std::string("debug line") + kLineEnd), std::string::npos) << text;
  EXPECT_NE(text.find(std::string("error line") + kLineEnd), std::string::npos) << text;
  EXPECT_EQ(text.find("\r\r"), std::string::npos) << text;
  std::filesystem::remove(file_path(path));
}

INSTANTIATE_TEST_SUITE_P(Names, OrbLoggerLogFile,
                         ::testing::Values("orblogger_every_line.log",
                                           "orblogger_\xE6\x97\xA5\xE6\x9C\xAC_\xC3\xA9.log"));

TEST_F(OrbLoggerEnvironment, LevelVariableSetsTheDefaultThreshold) {
  EXPECT_EXIT(
      {
        test_env::unset("ORB_LOG_FILE");
        test_env::set("ORB_LOG_LEVEL", "DEBUG");
        ORBLogger* log = ORBLogger_getLogger("test.level");
        if (ORBLog_isDebugEnabled(log) == 0) std::exit(4);
        ORBLog(log, ORBLogLevel_Debug, "file.cc", 7, "fn", "shown debug");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "shown debug");
  EXPECT_EXIT(
      {
        test_env::unset("ORB_LOG_FILE");
        test_env::unset("ORB_LOG_LEVEL");
        ORBLogger* log = ORBLogger_getLogger("test.level");
        ORBLogger_setLogLevel(log, ORBLogLevel_Debug);
        // Without a file only warnings and errors reach standard error: debug is not wanted.
        std::exit(ORBLog_isDebugEnabled(log) == 0 ? 0 : 5);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
