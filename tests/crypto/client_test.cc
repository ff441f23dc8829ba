// The crypto functions as a client module reaches them: through libmevhelp.so, with
// Aes128Cbc found under its plain symbol name.
#include <gtest/gtest.h>
#include <mevhelp/lumcrypto.h>
#include <mevhelp/session_keys.h>

#include <string>

#include "support/test_pki.h"

// Declared here as a module that knows only the symbol's name would, without ciphers.h: the
// program links only when the library exports the unmangled name "Aes128Cbc".
extern "C" int Aes128Cbc(const std::string& input, const std::string& key, const std::string& iv,
                         std::string& result, int encrypt);

namespace ciphers_test {
namespace {

TEST(ClientModule, FindsAes128CbcByItsPlainName) {
  std::string sealed, opened;
  ASSERT_EQ(Aes128Cbc("for the client", "0123456789abcdef", "abcdef0123456789", sealed, 1), 0);
  ASSERT_EQ(Aes128Cbc(sealed, "0123456789abcdef", "abcdef0123456789", opened, 0), 0);
  EXPECT_EQ(opened, "for the client");
}

// alice sends bob a session key, as the README shows it.
TEST(ClientModule, ExchangesASessionKeyBetweenTwoUsers) {
  const testing_pki::Pki& p = testing_pki::pki();
  ASSERT_EQ(InitCrypto(1, "alice", p.alice_key, p.alice_crt, p.ca_crt), 0);
  ASSERT_EQ(InitCrypto(2, "bob", p.bob_key, p.bob_crt, p.ca_crt), 0);

  std::string key, wrapped, received;
  ASSERT_EQ(CreateSessionKey(key), 0);
  ASSERT_EQ(RsaEncryptSessionKey(1, key, p.bob_crt, "bob", wrapped), 0);  // alice's side
  ASSERT_EQ(RsaDecryptSessionKey(2, wrapped, received), 0);               // bob's side
  EXPECT_EQ(received, key);
}

}  // namespace
}  // namespace ciphers_test
