// Which PEM texts the engine takes: a certificate that chains to the loaded root through the
// intermediate CA that comes with it, and texts whose later block is cut short or damaged.
#include <gtest/gtest.h>
#include <krcrypto/krcrypto.h>

#include <ostream>
#include <string>
#include <vector>

#include "siblings/krcrypto/engine_fixture.h"
#include "support/openssl_reference.h"
#include "support/test_pki.h"

namespace {

using testing_pki::pki;

int verify(IKrCrypto& engine, const std::string& certificate, const char* name = "") {
  return engine.VerifyCertificate(certificate.c_str(), name);
}

// RsaEncryptSessionKey of a fixed key to `recipient`; the result opens with `opener` when given.
int wrap_for(IKrCrypto& engine, const std::string& recipient, const char* name,
             const std::string& opener = "") {
  const std::string key(32, 'k');
  const std::string text = testing_pki::base64(key);
  unsigned char* out = nullptr;
  int out_length = 0;
  const int code = engine.RsaEncryptSessionKey(text.c_str(), static_cast<int>(text.size()),
                                               recipient.c_str(), name, &out, &out_length);
  const std::string wrapped = krtest::take(out, out_length);
  if (code == kKrOk && !opener.empty()) krtest::expect_opens(opener, wrapped, key);
  return code;
}

// With only the root loaded, dave's certificate (issued by the intermediate CA) verifies when
// the intermediate comes after it in the same text, and not on its own. Each check stands by
// itself: an intermediate seen once is not remembered for the next.
TEST(EngineChainTest, AnIntermediateCountsOnlyWhenItComesWithTheLeaf) {
  krtest::EnginePtr engine = krtest::make_engine("carol", "", "", pki().ca_crt);
  const std::string chain = pki().dave_crt + pki().intermediate_crt;
  EXPECT_EQ(verify(*engine, chain, "dave"), kKrOk);
  EXPECT_EQ(verify(*engine, pki().dave_crt), kKrNotTrusted);
  EXPECT_EQ(verify(*engine, chain), kKrOk);
  EXPECT_EQ(verify(*engine, chain, "carol"), kKrWrongName);  // the leaf is named, not the CA
  // The intermediate itself is a certificate the root issued.
  EXPECT_EQ(verify(*engine, pki().intermediate_crt), kKrOk);
}

TEST(EngineChainTest, AnIntermediateLoadedAsCaIsTrustedWithoutItsRoot) {
  krtest::EnginePtr engine = krtest::make_engine("carol", "", "", pki().intermediate_crt);
  EXPECT_EQ(verify(*engine, pki().dave_crt, "dave"), kKrOk);
  EXPECT_EQ(verify(*engine, pki().alice_crt), kKrNotTrusted);
}

TEST(EngineChainTest, PeersCertificatesChainTheSameWay) {
  krtest::EnginePtr alice =
      krtest::make_engine("alice", pki().alice_key, pki().alice_crt, pki().ca_crt);
  const std::string chain = pki().dave_crt + pki().intermediate_crt;
  EXPECT_EQ(wrap_for(*alice, chain, "dave", pki().dave_key), kKrOk);
  EXPECT_EQ(wrap_for(*alice, pki().dave_crt, "dave"), kKrNotTrusted);
  EXPECT_EQ(wrap_for(*alice, chain, "", pki().dave_key), kKrOk);
}

TEST(EngineChainTest, AnEngineCertificateMayCarryItsChain) {
  krtest::EnginePtr dave = krtest::make_engine(
      "dave", pki().dave_key, pki().dave_crt + pki().intermediate_crt, pki().ca_crt);
  char* pem = nullptr;
  int length = 0;
  ASSERT_EQ(dave->GetCertificate(&pem, &length), kKrOk);
  EXPECT_EQ(testing_pki::public_der(krtest::take(pem, length)),
            testing_pki::public_der(pki().dave_crt));
}

// A second block cut short or damaged in one way; "whole" is the block as it is.
struct Damage {
  const char* label;
  std::string (*apply)(const std::string& block);
  bool breaks_pem = true;  // false: still a whole PEM block, only its DER content is broken
};
std::ostream& operator<<(std::ostream& os, const Damage& d) { return os << d.label; }

std::size_t body_start(const std::string& block) { return block.find('\n') + 1; }
std::size_t end_line(const std::string& block) { return block.find("-----END"); }

const Damage kDamages[] = {
    {"whole", [](const std::string& b) { return b; }},
    {"cut_in_begin_line", [](const std::string& b) { return b.substr(0, 15); }},
    {"cut_after_begin_line", [](const std::string& b) { return b.substr(0, body_start(b)); }},
    {"cut_in_body",
     [](const std::string& b) { return b.substr(0, (body_start(b) + end_line(b)) / 2); }},
    {"cut_before_end_line", [](const std::string& b) { return b.substr(0, end_line(b)); }},
    {"cut_in_end_line", [](const std::string& b) { return b.substr(0, end_line(b) + 12); }},
    {"body_not_base64",
     [](const std::string& b) {
       std::string d = b;
       d[body_start(b) + 10] = '!';
       return d;
     }},
    // Still Base64, but the DER no longer opens with a SEQUENCE.
    {"body_not_der",
     [](const std::string& b) {
       std::string d = b;
       d[body_start(b)] = d[body_start(b)] == 'M' ? 'N' : 'M';
       return d;
     },
     false},
};

class DamagedSecondBlockTest : public ::testing::TestWithParam<Damage> {
 protected:
  static std::string damaged(const std::string& block) { return GetParam().apply(block); }
  // The code that a reader gives: `ok` for the whole block, `unreadable` for the others.
  static int expected(int ok, int unreadable) {
    return std::string(GetParam().label) == "whole" ? ok : unreadable;
  }
};

TEST_P(DamagedSecondBlockTest, KeyTextsAreRefusedAsUnreadable) {
  krtest::EnginePtr engine(CreateCrypto());
  const char* names[] = {"alice"};
  const std::string key = pki().alice_key + damaged(pki().carol_key);
  EXPECT_EQ(engine->Init(names, 1, key.c_str(), pki().alice_crt.c_str(), nullptr, 1),
            expected(kKrOk, kKrUnreadableKey));
  // A private key followed by its certificate, in one file, is a common form. The key reader
  // does not read the certificate, but it must still be a whole PEM block.
  const std::string key_and_cert = pki().alice_key + damaged(pki().alice_crt);
  EXPECT_EQ(engine->Init(names, 1, key_and_cert.c_str(), nullptr, nullptr, 1),
            GetParam().breaks_pem ? expected(kKrOk, kKrUnreadableKey) : kKrOk);

  krtest::EnginePtr alice = krtest::make_engine("alice", pki().alice_key, "", "");
  const std::string& carol_pub = pki().carol_pub;
  EXPECT_EQ(wrap_for(*alice, carol_pub + damaged(carol_pub), ""),
            expected(kKrOk, kKrUnreadableKey));
}

TEST_P(DamagedSecondBlockTest, CertificateTextsAreRefusedAsUnreadable) {
  krtest::EnginePtr engine(CreateCrypto());
  const char* names[] = {"alice"};
  const std::string cert = pki().alice_crt + damaged(pki().carol_crt);
  EXPECT_EQ(engine->Init(names, 1, pki().alice_key.c_str(), cert.c_str(), nullptr, 1),
            expected(kKrOk, kKrUnreadableCertificate));
  const std::string cas = pki().ca_crt + damaged(pki().other_ca_crt);
  EXPECT_EQ(engine->Init(names, 1, nullptr, nullptr, cas.c_str(), 1),
            expected(kKrOk, kKrUnreadableCertificate));

  krtest::EnginePtr verifier = krtest::make_engine("carol", "", "", pki().ca_crt);
  EXPECT_EQ(verify(*verifier, pki().dave_crt + damaged(pki().intermediate_crt)),
            expected(kKrOk, kKrUnreadableCertificate));
  krtest::EnginePtr alice =
      krtest::make_engine("alice", pki().alice_key, pki().alice_crt, pki().ca_crt);
  EXPECT_EQ(wrap_for(*alice, pki().carol_crt + damaged(pki().ca_crt), "carol"),
            expected(kKrOk, kKrUnreadableCertificate));
}

TEST_P(DamagedSecondBlockTest, RequestTextsAreRefusedAsUnreadable) {
  krtest::EnginePtr ca = krtest::make_engine("ca", pki().ca_key, pki().ca_crt, "");
  const std::string request = pki().alice_csr + damaged(pki().alice_csr);
  char* out = nullptr;
  EXPECT_EQ(ca->SignCertificate(request.c_str(), 1, &out),
            expected(kKrOk, kKrUnreadableCertificate));
  krtest::take_text(out);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedSecondBlockTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
