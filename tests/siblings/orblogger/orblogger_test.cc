/*
 * Tests the logger from its C-style entry points down to what comes out: lines handed to a host
 * sink, written to a log file or printed on standard error. A line has to pass its logger's level
 * and then the level of a sink, and the debug gate depends on both. Sinks and the log file are
 * shared by the whole process, so fixtures install and undo them around each test. Cases that
 * depend on environment variables run in child processes, which answer through their exit code,
 * standard error or files read back afterwards.
 */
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

// Owns copies of the text, so a captured line outlives the pointers the sink was called with.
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
  // A plain function pointer cannot carry an object, so the Capture travels as the context
  // pointer. The lock is needed because logging threads call this concurrently. Building a
  // std::string from null is undefined, so file, function and message must arrive non-null.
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
  // The logger holds a pointer to capture_, which dies with the fixture, so the sink has to be
  // removed first.
  void TearDown() override { ORBLogger_setSink(nullptr, nullptr); }
  Capture capture_;
};

TEST_F(OrbLoggerTest, SameNameSameLogger) {
  EXPECT_EQ(ORBLogger_getLogger("a.b"), ORBLogger_getLogger("a.b"));
  EXPECT_NE(ORBLogger_getLogger("a.b"), ORBLogger_getLogger("a.c"));
  EXPECT_EQ(ORBLogger_getLogger(nullptr), nullptr);
}

// With the threshold at warning, the info and debug calls are dropped. Raising it to debug lets
// the fifth call through, so five calls leave three captured lines.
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
  // The wide text reaches the sink as UTF-8: U+00E9 becomes the two bytes C3 A9.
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

// Of the three ORBLog calls only the second yields a line: a null logger or a null message drops
// the call, while a null file name arrives as an empty string.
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

// Each message is unique and ends in 100 copies of its thread's letter, so thread 3 ends in
// "ddd...". A torn line breaks the number or the tail, a lost one lowers the count of 4000, and a
// repeated one shrinks the set. The lines are read without the lock only after every thread is
// joined.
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
  // Undoes what SetUp installed, so capture_ must stay empty although the line is an error.
  ORBLogger_setSink(nullptr, nullptr);
  ORBLogger* log = ORBLogger_getLogger("test.restore");
  ORBLogger_setLogLevel(log, ORBLogLevel_Error);
  ORBLog(log, ORBLogLevel_Error, "f", 1, "g", "to stderr");
  EXPECT_TRUE(capture_.lines.empty());
}

// The default sinks read the environment once, so each case runs in a fresh process.
class OrbLoggerEnvironment : public ::testing::Test {
 protected:
  // The "threadsafe" style starts the test program anew for the child instead of only forking, so
  // settings the parent process has already read are not inherited. The child runs the test body
  // again up to its EXPECT_EXIT, including the file preparation before it.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A UTF-8 path as the file system names it (UTF-16 on Windows).
std::filesystem::path file_path(const std::string& utf8) {
  // A path built from char8_t is taken as UTF-8 on every system, whereas plain char would go
  // through the ANSI code page on Windows.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Binary mode keeps CR LF visible to the line-end checks. A file that cannot be opened reads as an
// empty string.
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
  // The child must exit with 0, so the 3 from a closed debug gate fails the test. The pattern also
  // requires the error line on standard error: a log file does not replace that output.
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
  // A doubled CR would appear if CR LF were written through a text-mode stream, which turns LF
  // into CR LF once more.
  EXPECT_EQ(text.find("\r\r"), std::string::npos) << text;
  std::filesystem::remove(file_path(path));
}

INSTANTIATE_TEST_SUITE_P(Names, OrbLoggerLogFile,
                         ::testing::Values("orblogger_every_line.log",
                                           "orblogger_\xE6\x97\xA5\xE6\x9C\xAC_\xC3\xA9.log"));

TEST_F(OrbLoggerEnvironment, LevelVariableSetsTheDefaultThreshold) {
  // No level is set on the logger here, so the variable alone must open both the gate and standard
  // error for debug lines.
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

// How often `needle` occurs in `text`.
int count_of(const std::string& text, const std::string& needle) {
  // Matches do not overlap, since the search resumes after each one: "aa" occurs once in "aaa".
  // The needle must not be empty, or the position would never advance.
  int count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

// Runs `work` in a child process whose standard error goes to a file; exits with the number of
// times `needle` occurs there, so that a test can tell "reported once".
template <class Work>
[[noreturn]] void exit_with_stderr_count(const std::string& err_path, const std::string& needle,
                                         Work work) {
  // Exit codes from 100 up stand for failures, here and in the work passed in, so the expected
  // count has to stay well below them.
  if (std::freopen(err_path.c_str(), "w", stderr) == nullptr) std::exit(100);
  work();
  // The file is read back through a separate stream, which would miss text still held in stderr's
  // buffer.
  std::fflush(stderr);
  std::exit(count_of(read_file(err_path), needle));
}

struct BadEnvironmentCase {
  // Becomes part of both the test's name and its error file's name, so it must be unique and suit
  // both.
  const char* name;
  // Appended directly to the path of a regular file, hence the leading slash. The resulting path
  // can never be opened.
  const char* log_file;   // under the temporary folder, or null for none
  const char* log_level;  // or null
  // Text that must occur exactly once on standard error. When both variables are bad, only the
  // level's report is counted.
  const char* report;
};

class OrbLoggerBadEnvironment : public OrbLoggerEnvironment,
                                public ::testing::WithParamInterface<BadEnvironmentCase> {};

TEST_P(OrbLoggerBadEnvironment, IsReportedOnceAndDefaultsHold) {
  const BadEnvironmentCase& c = GetParam();
  const std::string dir = ::testing::TempDir();
  const std::string blocker = dir + "orblogger_not_a_folder";
  // The temporary stream closes at the end of this statement, so the file exists before the child
  // tries to use it as a folder.
  std::ofstream(blocker) << "a file, so nothing can be made under it";
  const std::string err_path = dir + "orblogger_" + c.name + ".err";
  // The expected exit code 1 is the number of times the report was found. The pattern is empty
  // because the child sends its standard error to err_path, where the parent's matcher does not
  // see it.
  EXPECT_EXIT(exit_with_stderr_count(err_path, c.report,
                                     [&] {
                                       if (c.log_file != nullptr) {
                                         test_env::set("ORB_LOG_FILE", blocker + c.log_file);
                                       } else {
                                         test_env::unset("ORB_LOG_FILE");
                                       }
                                       if (c.log_level != nullptr) {
                                         test_env::set("ORB_LOG_LEVEL", c.log_level);
                                       } else {
                                         test_env::unset("ORB_LOG_LEVEL");
                                       }
                                       // Two loggers show that the report comes once per process
                                       // and not once per logger. Each still prints its error,
                                       // which makes two "still out" lines, while the info lines
                                       // stay off standard error.
                                       for (const char* name : {"test.bad.a", "test.bad.b"}) {
                                         ORBLogger* log = ORBLogger_getLogger(name);
                                         ORBLog(log, ORBLogLevel_Error, "f", 1, "g", "still out");
                                         ORBLog(log, ORBLogLevel_Info, "f", 2, "g", "not out");
                                       }
                                       if (count_of(read_file(err_path), "still out") != 2) {
                                         std::exit(101);
                                       }
                                       if (count_of(read_file(err_path), "not out") != 0) {
                                         std::exit(102);
                                       }
                                     }),
              ::testing::ExitedWithCode(1), "");
}

INSTANTIATE_TEST_SUITE_P(
    Variables, OrbLoggerBadEnvironment,
    ::testing::Values(
        BadEnvironmentCase{"unusable_file", "/x.log", nullptr,
                           "orblogger: ORB_LOG_FILE cannot open the log file"},
        BadEnvironmentCase{"bogus_level", nullptr, "loud",
                           "orblogger: ORB_LOG_LEVEL=\"loud\" is not one of error, warning, info, "
                           "debug; the default levels apply"},
        BadEnvironmentCase{"both", "/x.log", "verbose", "orblogger: ORB_LOG_LEVEL=\"verbose\""}),
    [](const auto& info) { return std::string(info.param.name); });

// ORBLogger_setLogFile works in the running process: the default sinks change for every logger.
class OrbLoggerSetLogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log file belongs to the default sinks, so no host sink may be installed while these
    // tests run.
    ORBLogger_setSink(nullptr, nullptr);
    log_ = ORBLogger_getLogger("test.logfile");
    ORBLogger_setLogLevel(log_, ORBLogLevel_Debug);
  }
  // Closes the file, so that later tests in this process do not go on writing to it.
  void TearDown() override { ORBLogger_setLogFile(nullptr, ORBLogLevel_Debug); }
  std::string path(const char* name) const { return ::testing::TempDir() + name; }
  ORBLogger* log_ = nullptr;
};

TEST_F(OrbLoggerSetLogFile, TakesLinesUpToItsLevelAndCanBeReplacedAndClosed) {
  const std::string first = path("orblogger_first.log"), second = path("orblogger_second.log");
  std::filesystem::remove(file_path(first));
  std::filesystem::remove(file_path(second));

  ASSERT_EQ(ORBLogger_setLogFile(first.c_str(), ORBLogLevel_Info), 0);
  // The logger itself is at debug, but the file stops at info, so the gate stays shut.
  EXPECT_EQ(ORBLog_isDebugEnabled(log_), 0) << "no default sink takes debug lines";
  ORBLog(log_, ORBLogLevel_Info, "file.cc", 1, "fn", "info one");
  ORBLog(log_, ORBLogLevel_Debug, "file.cc", 2, "fn", "debug one");

  // Setting a second file replaces the first. The messages end in "one" or "two" so that a line in
  // the wrong file shows up in the counts below.
  ASSERT_EQ(ORBLogger_setLogFile(second.c_str(), ORBLogLevel_Debug), 0);
  EXPECT_NE(ORBLog_isDebugEnabled(log_), 0);
  ORBLog(log_, ORBLogLevel_Debug, "file.cc", 3, "fn", "debug two");
  // This logger was never configured, yet its info line reaches the file, as the file serves all
  // loggers.
  ORBLog(ORBLogger_getLogger("test.logfile.other"), ORBLogLevel_Info, "f", 4, "g", "other two");

  ASSERT_EQ(ORBLogger_setLogFile(nullptr, ORBLogLevel_Debug), 0);
  EXPECT_EQ(ORBLog_isDebugEnabled(log_), 0);
  ORBLog(log_, ORBLogLevel_Info, "file.cc", 5, "fn", "after close");

  const std::string one = read_file(first), two = read_file(second);
  EXPECT_EQ(count_of(one, "info one"), 1) << one;
  EXPECT_EQ(count_of(one, "debug one"), 0) << one;
  EXPECT_EQ(count_of(one, "two"), 0) << one;
  EXPECT_EQ(count_of(two, "debug two"), 1) << two;
  EXPECT_EQ(count_of(two, "other two"), 1) << two;
  EXPECT_EQ(count_of(one + two, "after close"), 0);
}

TEST_F(OrbLoggerSetLogFile, RefusalKeepsTheFileAndSaysWhyOnStandardError) {
  const std::string kept = path("orblogger_kept.log");
  const std::string blocker = path("orblogger_blocker");
  std::filesystem::remove(file_path(kept));
  std::ofstream(blocker) << "a file, so nothing can be made under it";
  ASSERT_EQ(ORBLogger_setLogFile(kept.c_str(), ORBLogLevel_Info), 0);

  struct Refusal {
    std::string path;
    int level;
    const char* report;
  };
  // The first entry has a good level but a path that cannot be opened. The other two have a usable
  // path, so only their levels, 7 and 1, can be the cause of the refusal.
  for (const Refusal& r :
       {Refusal{blocker + "/x.log", ORBLogLevel_Info, "cannot open the log file \""},
        Refusal{path("orblogger_level.log"), 7, "level 7 is not 2"},
        Refusal{path("orblogger_level.log"), 1, "level 1 is not 2"}}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ORBLogger_setLogFile(r.path.c_str(), r.level), -1) << r.path;
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Each refusal is reported once, under the function's name and with its own reason.
    EXPECT_EQ(count_of(err, "orblogger: ORBLogger_setLogFile"), 1) << err;
    EXPECT_EQ(count_of(err, r.report), 1) << err;
  }
  // After three refusals the file set at the start must still be open and taking info lines.
  ORBLog(log_, ORBLogLevel_Info, "file.cc", 1, "fn", "still kept");
  ASSERT_EQ(ORBLogger_setLogFile(nullptr, ORBLogLevel_Debug), 0);  // closing flushes
  EXPECT_EQ(count_of(read_file(kept), "still kept"), 1);
  EXPECT_FALSE(std::filesystem::exists(file_path(path("orblogger_level.log"))))
      << "a refused level opens nothing";
}

}  // namespace
