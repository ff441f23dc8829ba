// The real engine initialised through the library's InitCrypto.
#include <gtest/gtest.h>
#include <krcrypto/krcrypto.h>

#include "crypto/engine_registry.h"
#include "mevhelp/lumcrypto.h"
#include "support/test_pki.h"

namespace {

using testing_pki::pki;

TEST(InitCryptoTest, InitialisesTheRealEngineFromAKeyStore) {
  const testing_pki::Pki& p = pki();
  ASSERT_EQ(InitCrypto(8001, "alice", p.alice_key, p.alice_crt, p.ca_crt), 0);
  // The registry finds the engine by the number given to InitCrypto.
  IKrCrypto* engine = mevhelp::crypto::engine_registry().find(8001);
  ASSERT_NE(engine, nullptr);
  // Success shows that the CA text reached the registered engine: without a CA the answer would be
  // kKrNoCa.
  EXPECT_EQ(engine->VerifyCertificate(p.carol_crt.c_str(), "carol"), kKrOk);
  // Both texts are readable, but the key is carol's and the certificate alice's.
  EXPECT_EQ(InitCrypto(8002, "alice", p.carol_key, p.alice_crt, ""), kKrKeyCertMismatch);
  EXPECT_NE(mevhelp::crypto::engine_registry().find(8002), nullptr);  // stays registered
}
}  // namespace
