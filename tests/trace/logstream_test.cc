/*
 * Checks what logstream and the MEV_LOG macros hand to the logger: level, location, text and the
 * order of calls. A stream gathers its insertions and emits one line when it is destroyed, so each
 * test lets its streams end before it reads the lines back. The fakes::OrbLog singleton records
 * lines and calls and lets a test open or shut the debug gate. As that state is shared by the
 * whole process, the LogstreamTest fixture resets it before each test, and tests that loop reset
 * it again on each pass.
 */
#include <gtest/gtest.h>

#include "fakes/fake_orblogger.h"
#include "mevhelp/mevtrace.h"

namespace {

using mevhelp::logstream;

class LogstreamTest : public ::testing::Test {
 protected:
  void SetUp() override { log().reset(); }
  static fakes::OrbLog& log() { return fakes::OrbLog::instance(); }
};

struct LevelCase {
  int level;
  int orb_level;
  bool gated;  // subject to ORBLog_isDebugEnabled
  friend std::ostream& operator<<(std::ostream& out, const LevelCase& c) {
    return out << "level " << c.level;
  }
};

// LogstreamTest is a plain fixture, so the parameter comes in through WithParamInterface; SetUp
// still runs for each case.
class LevelMapping : public LogstreamTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelMapping, MapsLevelAndAsksGateOnlyForDebugLevels) {
  const LevelCase c = GetParam();
  for (bool enabled : {true, false}) {
    log().reset();
    log().debug_enabled = enabled;
    { logstream<char>("f.cc", 10, "fn", c.level).self() << "narrow"; }
    { logstream<wchar_t>("f.cc", 11, "fn", c.level).self() << L"wide"; }
    const auto calls = log().calls();
    const auto asked = std::count(calls.begin(), calls.end(), "isDebugEnabled");
    // One question from the narrow stream and one from the wide one, whether or not the gate is
    // open; levels that are not gated never ask.
    EXPECT_EQ(asked, c.gated ? 2 : 0) << "level " << c.level;
    const auto lines = log().lines();
    if (c.gated && !enabled) {
      EXPECT_TRUE(lines.empty()) << "level " << c.level;
      continue;
    }
    ASSERT_EQ(lines.size(), 2u) << "level " << c.level;
    EXPECT_EQ(lines[0].orb_level, c.orb_level);
    EXPECT_EQ(lines[0].message, "narrow");
    EXPECT_FALSE(lines[0].wide);
    EXPECT_EQ(lines[1].orb_level, c.orb_level);
    EXPECT_EQ(lines[1].message, "wide");
    EXPECT_TRUE(lines[1].wide);
  }
}

// Only the exact values 8, 4 and 2 have a mapping of their own. Everything else counts as debug,
// including 3, which a bit test would have matched with 2, and also 0 and -1.
INSTANTIATE_TEST_SUITE_P(Levels, LevelMapping,
                         ::testing::Values(LevelCase{8, 2, false}, LevelCase{4, 3, false},
                                           LevelCase{2, 4, false}, LevelCase{1, 5, true},
                                           LevelCase{3, 5, true}, LevelCase{0, 5, true},
                                           LevelCase{16, 5, true}, LevelCase{-1, 5, true}));

TEST_F(LogstreamTest, EveryEmissionPutsTheLoggerBackAtDebugBeforeWriting) {
  { logstream<char>("f.cc", 1, "fn", 1).self() << "debug"; }
  { logstream<char>("f.cc", 2, "fn", 8).self() << "error"; }
  std::vector<std::string> calls;
  for (const auto& c : log().calls()) {
    if (c.rfind("getLogger", 0) != 0) calls.push_back(c);  // the handle may exist already
  }
  // The debug line fetches the logger twice, once to ask the gate and once to write, and each
  // fetch sets the level again; the error line skips the gate and fetches it once. That makes
  // three resets for two lines.
  const std::vector<std::string> expected = {"setLogLevel:5", "isDebugEnabled", "setLogLevel:5",
                                             "log",           "setLogLevel:5",  "log"};
  EXPECT_EQ(calls, expected);
}

TEST_F(LogstreamTest, HandleIsMadeOnceWithTheLibraryLoggerName) {
  ORBLogger* first = logstream<char>::logger();
  ORBLogger* second = logstream<char>::logger();
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, fakes::fake_logger_handle());
  const auto calls = log().calls();
  // Zero is right when an earlier test in the same process has already made the handle, so the
  // count has only an upper bound. The level reset, by contrast, must happen on both logger()
  // calls.
  EXPECT_LE(std::count(calls.begin(), calls.end(), "getLogger:orb.lumkit"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "setLogLevel:5"), 2);
  for (const auto& c : calls) {
    if (c.rfind("getLogger", 0) == 0) {
      EXPECT_EQ(c, "getLogger:orb.lumkit");
    }
  }
}

// The base name starts after the last slash or backslash. A path that ends in a slash therefore
// leaves an empty name, and a null file also becomes an empty text.
TEST_F(LogstreamTest, KeepsTheCallersLocationWithTheFilesBaseName) {
  struct Case {
    const char* file;
    const char* logged;
  } cases[] = {{"/home/build/mevhelp/http/entry_points.cc", "entry_points.cc"},
               {"http/httputilx.cc", "httputilx.cc"},
               {"C:\\src\\mevhelp\\trace\\logstream.cc", "logstream.cc"},
               {"httputilx", "httputilx"},
               {"dir/", ""},
               {nullptr, ""}};
  for (const Case& c : cases) {
    log().reset();
    { logstream<char>(c.file, 563, "invoke2", 8) << "x"; }
    const auto line = log().lines().at(0);
    EXPECT_EQ(line.file, c.logged) << (c.file != nullptr ? c.file : "null");
    EXPECT_EQ(line.line, 563);
    EXPECT_EQ(line.function, "invoke2");
    EXPECT_EQ(line.logger, fakes::fake_logger_handle());
  }
}

struct OwnLocationCase {
  int level;
  int narrow_line;
  int wide_line;
  friend std::ostream& operator<<(std::ostream& out, const OwnLocationCase& c) {
    return out << "level " << c.level;
  }
};

class OwnLocation : public LogstreamTest, public ::testing::WithParamInterface<OwnLocationCase> {};

// With both file and function empty, the stream names its own destructor as the place, and the
// line number passed in, 77, is dropped.
TEST_P(OwnLocation, StreamWithoutLocationReportsItsOwn) {
  const OwnLocationCase c = GetParam();
  { logstream<char>("", 77, "", c.level).self() << "n"; }
  { logstream<wchar_t>("", 77, "", c.level).self() << L"w"; }
  const auto lines = log().lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].file, "mevtrace");
  EXPECT_EQ(lines[0].function, "logstream<char>::~logstream");
  EXPECT_EQ(lines[0].line, c.narrow_line);
  EXPECT_EQ(lines[1].file, "mevtrace");
  EXPECT_EQ(lines[1].function, "logstream<wchar_t>::~logstream");
  EXPECT_EQ(lines[1].line, c.wide_line);
}

// The expected lines are fixed numbers that differ by level and by character width, not positions
// in the current source. Level 5 has a row apart from level 1: both are debug levels, but they
// report different lines. These two rows rely on reset() leaving the debug gate open.
INSTANTIATE_TEST_SUITE_P(Levels, OwnLocation,
                         ::testing::Values(OwnLocationCase{8, 480, 459},
                                           OwnLocationCase{4, 483, 462},
                                           OwnLocationCase{2, 486, 465},
                                           OwnLocationCase{1, 489, 468},
                                           OwnLocationCase{5, 492, 471}));

// The stream's own location is used only when both parts are empty. If one is given, the captured
// values stay, including the line and the empty part.
TEST_F(LogstreamTest, OnlyFileOrOnlyFunctionKeepsTheCapturedLocation) {
  { logstream<char>("", 5, "fn", 8); }
  { logstream<char>("f.cc", 6, "", 8); }
  const auto lines = log().lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].file, "");
  EXPECT_EQ(lines[0].function, "fn");
  EXPECT_EQ(lines[0].line, 5);
  EXPECT_EQ(lines[1].file, "f.cc");
  EXPECT_EQ(lines[1].line, 6);
}

TEST_F(LogstreamTest, PrefixWritesTheHead) {
  { logstream<char>("f", 1, "g", 2, "http").self() << "started"; }
  { logstream<wchar_t>("f", 1, "g", 2, L"pki").self() << L"done"; }
  { logstream<char>("f", 1, "g", 2, "").self() << "empty"; }
  { logstream<char>("f", 1, "g", 2); }  // nothing written: an empty line is still emitted
  // An empty prefix is not the same as none: "" still writes the head "@: ", while leaving the
  // argument out writes no head at all.
  const auto lines = log().lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].message, "@http: started");
  EXPECT_EQ(lines[1].message, "@pki: done");
  EXPECT_EQ(lines[2].message, "@: empty");
  EXPECT_EQ(lines[3].message, "");
}

TEST_F(LogstreamTest, NarrowTextIntoWideStreamIsUtf8) {
  const char* null_text = nullptr;
  // Holds characters of two and four UTF-8 bytes, so the text must be decoded on its way into the
  // wide stream and come out as the same bytes.
  const std::string text = "gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80";  // "grüß 😀"
  {
    // A named stream lives until its block ends; the inner block makes it emit before the lines
    // are read.
    logstream<wchar_t> out("f", 1, "g", 8);
    out << "a" << null_text << text << 42 << ' ' << static_cast<const void*>(nullptr);
  }
  const auto lines = log().lines();
  ASSERT_EQ(lines.size(), 1u);
  // How a null pointer prints depends on the standard library, so the expected text is made with a
  // stream of the same library.
  std::ostringstream pointer;
  pointer << static_cast<const void*>(nullptr);
  EXPECT_EQ(lines[0].message, "a" + text + "42 " + pointer.str());
}

TEST_F(LogstreamTest, MacroCapturesLocationAndSkipsUnwantedDebugLines) {
  int evaluated = 0;
  auto count = [&] { return ++evaluated; };
  log().debug_enabled = false;
  // With the gate shut, the macro must not even evaluate its operands, so count() is not called
  // and the later line can read "value 1".
  MEV_LOG(1) << count();
  EXPECT_EQ(evaluated, 0);
  EXPECT_TRUE(log().lines().empty());

  log().debug_enabled = true;
  // Keep this directly above the macro call, whose line number it works out.
  const int line = __LINE__ + 1;
  MEV_LOG(1) << "value " << count();
  MEV_WLOG_AS(8, "custom::name") << L"wide " << "narrow";
  const auto lines = log().lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].message, "value 1");
  EXPECT_EQ(lines[0].line, line);
  EXPECT_EQ(lines[0].orb_level, 5);
  EXPECT_EQ(lines[0].file, "logstream_test.cc");
  // GoogleTest builds the class name from the fixture and the test name, so renaming the test
  // changes this text; {anonymous} is how GCC spells the unnamed namespace.
  EXPECT_EQ(
      lines[0].function,
      "{anonymous}::LogstreamTest_MacroCapturesLocationAndSkipsUnwantedDebugLines_Test::TestBody");
  EXPECT_EQ(lines[1].message, "wide narrow");
  EXPECT_EQ(lines[1].function, "custom::name");
  // One question for the gate and one level reset per getter call, as without the macro.
  const auto calls = log().calls();
  // One for each of the two MEV_LOG(1) calls, the refused one included. The level 8 line does not
  // ask, and the macro's check is not repeated when the accepted line is written.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "isDebugEnabled"), 2);
}

// A standard stream that is given a null character pointer may go into an error state and drop
// what follows. The "b" and 7 after the null texts show that this does not happen here.
TEST_F(LogstreamTest, NullNarrowTextWritesNothingAndKeepsTheRestOfTheLine) {
  const char* null_text = nullptr;
  char* null_mutable = nullptr;
  { logstream<char>("f", 1, "g", 8) << "a" << null_text << "b" << null_mutable << 7; }
  { logstream<wchar_t>("f", 1, "g", 8) << L"a" << null_text << L"b" << null_mutable << 7; }
  const auto lines = log().lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].message, "ab7");
  EXPECT_EQ(lines[1].message, "ab7");
}

// The streams here are temporaries that end with the statement. A std::flush in the middle must
// not split or emit the line early: "s", 1 and 'c' arrive together as "s1c".
TEST_F(LogstreamTest, TemporaryStreamsTakeEveryInsertion) {
  logstream<char>("f", 1, "g", 8) << "x";
  logstream<char>("f", 2, "g", 8) << std::string("s") << 1 << std::flush << 'c';
  logstream<wchar_t>("f", 3, "g", 8) << L"w" << "n" << 2.5 << std::flush;
  const auto lines = log().lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].message, "x");
  EXPECT_EQ(lines[1].message, "s1c");
  EXPECT_EQ(lines[2].message, "wn2.5");
}

// Lines around and well past the room that a stream holds in itself, in both widths, with
// insertions that each fill it partly, exactly or beyond.
TEST_F(LogstreamTest, LongLinesArriveWhole) {
  for (std::size_t length : {0u, 1u, 254u, 255u, 256u, 257u, 511u, 600u, 5000u}) {
    log().reset();
    std::string text;
    // Cycling through the alphabet makes a lost or repeated stretch visible, which a run of one
    // letter would only show in its length.
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    const std::wstring wide(text.begin(), text.end());
    { logstream<char>("f", 1, "g", 8) << text << '|' << text.substr(0, length / 3) << 12345; }
    { logstream<wchar_t>("f", 1, "g", 8, L"p") << wide << L'|' << text << 12345; }
    const std::string expected = text + "|" + text.substr(0, length / 3) + "12345";
    const auto lines = log().lines();
    ASSERT_EQ(lines.size(), 2u) << length;
    EXPECT_EQ(lines[0].message, expected) << length;
    // The head "@p: " takes four characters first, so the wide stream reaches any given fill level
    // earlier than the narrow one does for the same length.
    EXPECT_EQ(lines[1].message, "@p: " + text + "|" + text + "12345") << length;
  }
}

// If the macro expanded to a bare if, the else below would bind to that inner if, and with the
// outer condition false took_else would stay false.
TEST_F(LogstreamTest, MacroBindsLikeOneStatement) {
  log().debug_enabled = true;
  bool took_else = false;
  if (false)
    MEV_LOG(8) << "never";  // NOLINT
  else                      // NOLINT
    took_else = true;
  EXPECT_TRUE(took_else);
  EXPECT_TRUE(log().lines().empty());
}

// The _AT forms log the given file name in place of the source file's own, with the function name
// passed beside it.
TEST_F(LogstreamTest, MacroWithAFileNameUsesIt) {
  MEV_LOG_AT("httputilx", 8, "invoke2") << "url is empty!";
  MEV_WLOG_AT("httputilx", 8, "get_complete_proc") << L"w";
  const auto lines = log().lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].file, "httputilx");
  EXPECT_EQ(lines[0].function, "invoke2");
  EXPECT_EQ(lines[1].file, "httputilx");
}

}  // namespace
