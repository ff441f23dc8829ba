// A fixture for the crypto wrappers over the real krcrypto engine: alice's and bob's engines,
// each with its own key and certificate and trusting the test CA, under kAlice and kBob.
#ifndef MEVHELP_TESTS_CIPHERS_REAL_ENGINE_FIXTURE_H_
#define MEVHELP_TESTS_CIPHERS_REAL_ENGINE_FIXTURE_H_

#include <gtest/gtest.h>
#include <krcrypto/krcrypto.h>

#include <string>
#include <vector>

#include "fakes/fake_orblogger.h"
#include "mevhelp/lumcrypto.h"
#include "support/test_pki.h"

namespace ciphers_test {

using testing_pki::pki;

inline constexpr int kAlice = 1;
inline constexpr int kBob = 2;

inline std::string bytes(const char* p, std::size_t n) { return std::string(p, n); }

class RealEngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const testing_pki::Pki& p = pki();
    ASSERT_EQ(InitCrypto(kAlice, "alice", p.alice_key, p.alice_crt, p.ca_crt), 0);
    ASSERT_EQ(InitCrypto(kBob, "bob", p.bob_key, p.bob_crt, p.ca_crt), 0);
  }
  void SetUp() override { fakes::OrbLog::instance().reset(); }

  // The messages logged since the test began.
  static std::vector<std::string> messages() {
    std::vector<std::string> found;
    for (const fakes::OrbLine& l : fakes::OrbLog::instance().lines()) found.push_back(l.message);
    return found;
  }
};

}  // namespace ciphers_test

#endif  // MEVHELP_TESTS_CIPHERS_REAL_ENGINE_FIXTURE_H_
