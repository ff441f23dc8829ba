// A fixture for the crypto wrappers against the fake engine: one engine under kId, calls and
// log lines forgotten before each test, and every engine buffer checked to be Freed after it.
#ifndef MEVHELP_TESTS_CIPHERS_FAKE_ENGINE_FIXTURE_H_
#define MEVHELP_TESTS_CIPHERS_FAKE_ENGINE_FIXTURE_H_

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "fakes/fake_krcrypto.h"
#include "fakes/fake_orblogger.h"
#include "mevhelp/lumcrypto.h"

namespace ciphers_test {

using Ops = std::vector<std::string>;
using Lines = std::vector<std::string>;

inline constexpr int kId = 7;        // has an engine
inline constexpr int kNoId = 70000;  // never initialised

// A scripted answer: code, first output, second output.
inline fakes::KrScript answer(int code, std::optional<std::string> out = std::nullopt,
                              std::optional<std::string> out2 = std::nullopt) {
  fakes::KrScript s;
  s.code = code;
  s.out = std::move(out);
  s.out2 = std::move(out2);
  return s;
}

inline std::string bytes(const char* p, std::size_t n) { return std::string(p, n); }

class FakeEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitCrypto(kId, "alice", "", "", ""), 0);
    kr().reset();
    fakes::OrbLog::instance().reset();
  }
  void TearDown() override {
    EXPECT_EQ(kr().outstanding_buffers(), 0u) << "an engine buffer was not released";
    EXPECT_EQ(kr().foreign_frees(), 0u) << "Free of a buffer the engine never handed out";
  }

  static fakes::KrFake& kr() { return fakes::KrFake::instance(); }

  // The messages logged so far, with the line number of crypto assertion reports shown as N.
  // Every line must be an error line naming the file "lumcrypto".
  static Lines logged() {
    static const std::regex line_number(R"(lumcrypto\(\d+\))");
    Lines messages;
    for (const fakes::OrbLine& l : fakes::OrbLog::instance().lines()) {
      EXPECT_EQ(l.file, "lumcrypto") << l.message;
      EXPECT_EQ(l.orb_level, 2) << l.message;
      messages.push_back(std::regex_replace(l.message, line_number, "lumcrypto(N)"));
    }
    return messages;
  }
  static std::string report(const std::string& function, const std::string& expression) {
    return "@assert: lumcrypto(N):  " + function + ", ASSERT(" + expression + ") failed!";
  }
  static std::string result_line(const std::string& literal, int code) {
    return "@/pki/: " + literal + std::to_string(code);
  }
};

}  // namespace ciphers_test

#endif  // MEVHELP_TESTS_CIPHERS_FAKE_ENGINE_FIXTURE_H_
