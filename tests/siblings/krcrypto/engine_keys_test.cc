// The krcrypto engine's key and certificate operations, checked against OpenSSL.
#include <gtest/gtest.h>
#include <krcrypto/krcrypto.h>

#include <string>

#include "siblings/krcrypto/engine_fixture.h"
#include "support/openssl_reference.h"
#include "support/temp_folder.h"
#include "support/test_pki.h"

namespace {

using testing_pki::pki;

// Init: what each combination of texts gives.
struct InitCase {
  const char* label;
  // An empty text stands for one that is not given: the test passes it to Init as null.
  std::string key, cert, ca;
  int code;
};
// Printing just the label keeps whole PEM texts out of the test output.
std::ostream& operator<<(std::ostream& os, const InitCase& c) { return os << c.label; }

class EngineInitTest : public ::testing::TestWithParam<InitCase> {};

TEST_P(EngineInitTest, LoadsOrRefuses) {
  const InitCase& c = GetParam();
  krtest::EnginePtr engine(CreateCrypto());
  const char* names[] = {"alice"};
  // The returned pointer borrows from the case's own string, which outlives the Init call.
  auto opt = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
  EXPECT_EQ(engine->Init(names, 1, opt(c.key), opt(c.cert), opt(c.ca), 1), c.code);
}

// A function and not a constant table: gtest evaluates the generator in InitGoogleTest, so pki()
// is not called during static initialisation.
std::vector<InitCase> init_cases() {
  const testing_pki::Pki& p = pki();
  const std::string not_pem =
      "-----BEGIN CERTIFICATE-----\nnot base64 at all\n-----END CERTIFICATE-----\n";
  // Each part may be missing, but a part that is given must be readable. not_pem has the right
  // marker lines around a body that is no Base64, so finding the markers is not enough. In the
  // last row both texts are readable on their own and just the pair is wrong.
  return {
      {"nothing", "", "", "", kKrOk},
      {"everything", p.alice_key, p.alice_crt, p.ca_crt, kKrOk},
      {"pkcs1_key", p.alice_pkcs1_key, p.alice_crt, p.ca_crt, kKrOk},
      {"two_cas", p.alice_key, p.alice_crt, p.ca_crt + p.other_ca_crt, kKrOk},
      {"garbage_key", "just text", "", "", kKrUnreadableKey},
      {"certificate_as_key", p.alice_crt, "", "", kKrUnreadableKey},
      {"garbage_cert", "", not_pem, "", kKrUnreadableCertificate},
      {"garbage_ca", "", "", "nothing here", kKrUnreadableCertificate},
      {"key_of_another_cert", p.carol_key, p.alice_crt, p.ca_crt, kKrKeyCertMismatch},
  };
}
INSTANTIATE_TEST_SUITE_P(Rows, EngineInitTest, ::testing::ValuesIn(init_cases()),
                         [](const auto& info) { return std::string(info.param.label); });

// VerifyCertificate: chain, validity and name.
struct VerifyCase {
  const char* label;
  std::string cert;
  std::string name;
  // When false, the engine is made without a CA and has nothing to check a chain against.
  bool with_ca;
  int code;
};
std::ostream& operator<<(std::ostream& os, const VerifyCase& c) { return os << c.label; }

class EngineVerifyTest : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(EngineVerifyTest, AcceptsOnlyTrustedValidNamedCertificates) {
  const VerifyCase& c = GetParam();
  // The engine gets no key and no certificate of its own, as checking someone else's certificate
  // needs the CA alone.
  krtest::EnginePtr engine = krtest::make_engine("carol", "", "", c.with_ca ? pki().ca_crt : "");
  EXPECT_EQ(engine->VerifyCertificate(c.cert.c_str(), c.name.c_str()), c.code);
}

std::vector<VerifyCase> verify_cases() {
  const testing_pki::Pki& p = pki();
  // A name may match the common name, the email address or an alternative name, in any letter
  // case, but it has to match whole: "alic" is refused for alice. An empty name skips the name
  // check and leaves chain and validity. Empty certificate text is a bad argument, while text that
  // is no certificate is reported as unreadable.
  return {
      {"trusted_no_name", p.alice_crt, "", true, kKrOk},
      {"common_name", p.alice_crt, "alice", true, kKrOk},
      {"common_name_other_case", p.alice_crt, "ALICE", true, kKrOk},
      {"email", p.alice_crt, "Alice@Example.com", true, kKrOk},
      {"alt_name", p.alice_crt, "alice.example.com", true, kKrOk},
      {"wrong_name", p.alice_crt, "carol", true, kKrWrongName},
      {"prefix_of_name", p.alice_crt, "alic", true, kKrWrongName},
      {"untrusted_issuer", p.mallory_crt, "alice", true, kKrNotTrusted},
      {"untrusted_self_signed", p.other_ca_crt, "", true, kKrNotTrusted},
      // The chain reaches the trusted CA, but through an issuer that is no CA.
      {"issuer_not_a_ca", p.eve_chain_crt, "eve", true, kKrNotTrusted},
      {"expired", p.alice_expired_crt, "", true, kKrNotValidNow},
      {"no_ca_loaded", p.alice_crt, "", false, kKrNoCa},
      {"not_a_certificate", "hello", "", true, kKrUnreadableCertificate},
      {"empty", "", "", true, kKrBadArgument},
  };
}
INSTANTIATE_TEST_SUITE_P(Rows, EngineVerifyTest, ::testing::ValuesIn(verify_cases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(EngineSignCertificateTest, IssuesACertificateThatOpensslVerifies) {
  // A CA engine signs alice's request made by openssl.
  krtest::EnginePtr ca = krtest::make_engine("ca", pki().ca_key, pki().ca_crt, pki().ca_crt);
  char* out = nullptr;
  ASSERT_EQ(ca->SignCertificate(pki().alice_csr.c_str(), 4242, &out), kKrOk);
  const std::string issued = krtest::take_text(out);
  // Written to scratch() because the commands below run there and name the file without a folder.
  testing_files::write_file(krtest::scratch() / "issued.crt", issued);
  krtest::check("openssl verify -CAfile $PKI/ca.crt issued.crt");
  krtest::check("openssl x509 -in issued.crt -noout -subject | grep -q 'CN = alice'");
  krtest::check("openssl x509 -in issued.crt -noout -text | grep -q 'CA:FALSE'");
  krtest::check("openssl x509 -in issued.crt -noout -text | grep -q sha256WithRSA");
  // Valid for a year from now.
  krtest::check("openssl x509 -in issued.crt -noout -checkend 31000000");
  // The -checkend option succeeds when the certificate is still valid after that many seconds.
  // 31000000 is about 358.8 days and 31700000 about 366.9, so the pair brackets 365 days
  // (31536000) and leaves room for the time between signing and checking.
  krtest::check_fails("openssl x509 -in issued.crt -noout -checkend 31700000");
  // The issued certificate must carry the key from the request, not the key of the CA that signed
  // it.
  EXPECT_EQ(testing_pki::public_der(issued), pki().alice_pub_der);
  EXPECT_EQ(ca->VerifyCertificate(issued.c_str(), "alice"), kKrOk);

  // The same serial twice still gives distinct serial numbers.
  ASSERT_EQ(ca->SignCertificate(pki().alice_csr.c_str(), 4242, &out), kKrOk);
  testing_files::write_file(krtest::scratch() / "issued2.crt", krtest::take_text(out));
  // The shell test succeeds when the two serials are equal, so it has to fail here. Both files
  // must stay in place under their own names until it has run.
  krtest::check_fails(
      "test \"$(openssl x509 -in issued.crt -noout -serial)\" = "
      "\"$(openssl x509 -in issued2.crt -noout -serial)\"");
}

TEST(EngineSignCertificateTest, RefusesTamperedRequestsAndEnginesWithoutKeyOrCertificate) {
  // No CA text is given: signing needs the engine's own key and certificate only.
  krtest::EnginePtr ca = krtest::make_engine("ca", pki().ca_key, pki().ca_crt, "");
  // The subject changed without re-signing: the request's signature no longer holds.
  const std::string& tampered = pki().tampered_csr;
  char* out = nullptr;
  EXPECT_EQ(ca->SignCertificate(tampered.c_str(), 1, &out), kKrBadSignature);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(ca->SignCertificate("not a request", 1, &out), kKrUnreadableCertificate);

  // Init accepts a certificate without a key and a key without a certificate; the missing half is
  // reported when signing needs it, with a different code for each.
  krtest::EnginePtr no_key = krtest::make_engine("ca", "", pki().ca_crt, "");
  EXPECT_EQ(no_key->SignCertificate(pki().alice_csr.c_str(), 1, &out), kKrNoPrivateKey);
  krtest::EnginePtr no_cert = krtest::make_engine("ca", pki().ca_key, "", "");
  EXPECT_EQ(no_cert->SignCertificate(pki().alice_csr.c_str(), 1, &out), kKrNoCertificate);
  EXPECT_EQ(out, nullptr);
}

TEST(EngineSessionKeyTest, WrapsForACertificateAndOnlyItsOwnerUnwraps) {
  // The length is explicit because the key starts and ends with a zero byte: 2 + 23 + 1 = 26. Code
  // that treated the key as a C string would see it as empty.
  const std::string key("\x00\x01session key with a zero\x00", 26);
  krtest::EnginePtr alice =
      krtest::make_engine("alice", pki().alice_key, pki().alice_crt, pki().ca_crt);
  unsigned char* out = nullptr;
  int out_length = 0;
  auto* k = reinterpret_cast<const unsigned char*>(key.data());

  // To carol: OpenSSL opens it with carol's key.
  ASSERT_EQ(alice->EncryptSessionKey(k, 26, pki().carol_crt.c_str(), &out, &out_length), kKrOk);
  krtest::expect_opens(pki().carol_key, krtest::take(out, out_length), key);

  // To the engine itself (empty text), and back only for its own identity.
  ASSERT_EQ(alice->EncryptSessionKey(k, 26, "", &out, &out_length), kKrOk);
  const std::string wrapped = krtest::take(out, out_length);
  auto* w = reinterpret_cast<const unsigned char*>(wrapped.data());
  const int wl = static_cast<int>(wrapped.size());
  unsigned char* plain = nullptr;
  int plain_length = 0;
  // The odd starting values, which are not to be dereferenced, make the checks below meaningful:
  // null and 0 afterwards can come only from the engine.
  unsigned char* extra = reinterpret_cast<unsigned char*>(1);
  int extra_length = 5;
  // "Alice" is accepted for the identity "alice", so letter case does not count here either.
  ASSERT_EQ(alice->DecryptSessionKey("Alice", w, wl, &plain, &plain_length, &extra, &extra_length),
            kKrOk);
  EXPECT_EQ(krtest::take(plain, plain_length), key);
  EXPECT_EQ(extra, nullptr);
  EXPECT_EQ(extra_length, 0);

  // The wrapped key would open with alice's private key, yet the call is refused because of the
  // name. The two extra outputs may be null.
  EXPECT_EQ(alice->DecryptSessionKey("carol", w, wl, &plain, &plain_length, nullptr, nullptr),
            kKrWrongName);
  // An empty identity is refused, unlike the empty name in VerifyCertificate, which skips the
  // check.
  EXPECT_EQ(alice->DecryptSessionKey("", w, wl, &plain, &plain_length, nullptr, nullptr),
            kKrWrongName);
  std::string bent = wrapped;
  // One changed bit is enough, as OAEP checks the whole decrypted block.
  bent[10] ^= 1;
  EXPECT_EQ(alice->DecryptSessionKey("alice", reinterpret_cast<const unsigned char*>(bent.data()),
                                     wl, &plain, &plain_length, nullptr, nullptr),
            kKrDecryptFailed);
  // plain still held the address released by take above until a refused call reset it to null.
  EXPECT_EQ(plain, nullptr);

  // Refusals: untrusted or expired recipients, no key bytes.
  EXPECT_EQ(alice->EncryptSessionKey(k, 26, pki().mallory_crt.c_str(), &out, &out_length),
            kKrNotTrusted);
  EXPECT_EQ(alice->EncryptSessionKey(k, 26, pki().alice_expired_crt.c_str(), &out, &out_length),
            kKrNotValidNow);
  // The empty recipient is valid, as shown above, so the refusal is due to the length 0.
  EXPECT_EQ(alice->EncryptSessionKey(k, 0, "", &out, &out_length), kKrBadArgument);
  EXPECT_EQ(out, nullptr);
}

TEST(EngineRsaSessionKeyTest, WrapsBase64KeysForNamedCertificatesOrKeys) {
  const std::string& key = testing_pki::kWrappedKey;
  // Unlike EncryptSessionKey, this pair of calls carries the key as Base64 text, so n counts
  // characters and not key bytes.
  const std::string b64 = testing_pki::base64(key);
  const int n = static_cast<int>(b64.size());
  krtest::EnginePtr alice =
      krtest::make_engine("alice", pki().alice_key, pki().alice_crt, pki().ca_crt);
  unsigned char* out = nullptr;
  int out_length = 0;

  struct Row {
    const char* label;
    std::string recipient;
    const char* name;
    int code;
    // Empty for the refused rows, which give nothing to open.
    std::string opener;  // the key that opens the result
  };
  const std::string& carol_pub = pki().carol_pub;
  // An empty recipient stands for the engine's own certificate. A bare public key carries no name,
  // so asking for one is answered with kKrWrongName even though the key is carol's.
  const Row rows[] = {
      {"named certificate", pki().carol_crt, "carol", kKrOk, pki().carol_key},
      {"certificate without name", pki().carol_crt, "", kKrOk, pki().carol_key},
      {"public key", carol_pub, "", kKrOk, pki().carol_key},
      {"own certificate", "", "alice", kKrOk, pki().alice_key},
      {"wrong name", pki().carol_crt, "alice", kKrWrongName, ""},
      {"public key cannot name", carol_pub, "carol", kKrWrongName, ""},
      {"untrusted", pki().mallory_crt, "alice", kKrNotTrusted, ""},
      {"garbage", "garbage", "", kKrUnreadableCertificate, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const int rc = alice->RsaEncryptSessionKey(b64.c_str(), n, row.recipient.c_str(), row.name,
                                               &out, &out_length);
    // ASSERT ends the test on a wrong code, because the branch below relies on it to decide
    // whether out holds a buffer.
    ASSERT_EQ(rc, row.code);
    if (rc == kKrOk) {
      krtest::expect_opens(row.opener, krtest::take(out, out_length), key);
    } else {
      EXPECT_EQ(out, nullptr);
    }
  }
  // The key's Base64 is read strictly; line breaks are allowed.
  const std::string broken = b64.substr(0, 20) + "\r\n" + b64.substr(20);
  const struct {
    std::string text;
    int code;
  } texts[] = {
      {broken, kKrOk},
      {"not base64!", kKrBadArgument},
      {b64.substr(0, b64.size() - 1), kKrBadArgument},         // not whole groups of four
      {"AB=C" + b64, kKrBadArgument},                          // padding inside
      {b64.substr(0, b64.size() - 1) + "==", kKrBadArgument},  // too much padding
      {b64 + "AB==", kKrBadArgument},                          // data after padding
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.text);
    EXPECT_EQ(alice->RsaEncryptSessionKey(t.text.c_str(), static_cast<int>(t.text.size()), "", "",
                                          &out, &out_length),
              t.code);
    // Runs for refused rows too, and relies on a refused call setting out to null: an address left
    // from the row before would be released twice.
    Free(out);
  }

  // Unwrapping what OpenSSL wrapped for alice gives the key as Base64 text.
  const std::string& wrapped = pki().wrapped_for_alice;
  char* text = nullptr;
  int text_length = 0;
  ASSERT_EQ(alice->RsaDecryptSessionKey(reinterpret_cast<const unsigned char*>(wrapped.data()),
                                        static_cast<int>(wrapped.size()), &text, &text_length),
            kKrOk);
  // The result is Base64 text again, so it equals the text RsaEncryptSessionKey takes and not the
  // raw key.
  EXPECT_EQ(krtest::take(text, text_length), b64);
  const std::string& for_carol = pki().wrapped_for_carol;
  // This key was wrapped for carol, so alice's private key cannot open it; no name is involved,
  // and the failure comes from the decryption itself.
  EXPECT_EQ(alice->RsaDecryptSessionKey(reinterpret_cast<const unsigned char*>(for_carol.data()),
                                        static_cast<int>(for_carol.size()), &text, &text_length),
            kKrDecryptFailed);
}

TEST(EngineSignatureTest, SignsDigestsAsPkcs1AndRecoversThem) {
  // RsaSign takes a finished digest, not a message: 32 raw bytes here, 44 characters as Base64.
  const std::string digest = testing_pki::sha256_of(testing_pki::kSignedMessage);
  const std::string b64 = testing_pki::base64(digest);
  krtest::EnginePtr alice =
      krtest::make_engine("alice", pki().alice_key, pki().alice_crt, pki().ca_crt);

  unsigned char* out = nullptr;
  int out_length = 0;
  ASSERT_EQ(alice->RsaSign(b64.c_str(), static_cast<int>(b64.size()), &out, &out_length), kKrOk);
  const std::string signature = krtest::take(out, out_length);
  EXPECT_TRUE(testing_pki::verify_digest(pki().alice_crt, digest, signature));
  // Well-formed Base64 of 31 bytes, so the refusal is due to the digest's size and not to the
  // text.
  const std::string short_digest = testing_pki::base64(digest.substr(0, 31));
  EXPECT_EQ(alice->RsaSign(short_digest.c_str(), static_cast<int>(short_digest.size()), &out,
                           &out_length),
            kKrBadArgument);

  // RsaVerify of an OpenSSL signature.
  const std::string& theirs = pki().carol_signature;
  auto* s = reinterpret_cast<const unsigned char*>(theirs.data());
  const int sl = static_cast<int>(theirs.size());
  const std::string& carol_pub = pki().carol_pub;
  const std::string other_b64 = testing_pki::base64(testing_pki::sha256_of("another message"));
  struct Row {
    const char* label;
    std::string signer;
    // The Base64 digest the signature should hold; when empty, the digest found in the signature
    // is returned without a comparison.
    std::string expected;
    int code;
  };
  // Carol signed the same message, so her signature yields the same digest as alice's. In the
  // "other signer" row the certificate is trusted but its key did not make the signature, which
  // gives a different code from a signer that is not trusted.
  const Row rows[] = {
      {"certificate", pki().carol_crt, "", kKrOk},
      {"certificate and digest", pki().carol_crt, b64, kKrOk},
      {"public key", carol_pub, b64, kKrOk},
      {"other digest", pki().carol_crt, other_b64, kKrBadSignature},
      {"other signer", pki().alice_crt, "", kKrBadSignature},
      {"untrusted signer", pki().mallory_crt, "", kKrNotTrusted},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    char* text = nullptr;
    int text_length = 0;
    ASSERT_EQ(
        alice->RsaVerify(s, sl, row.signer.c_str(), row.expected.c_str(), &text, &text_length),
        row.code);
    // Checks both directions: a refusal gives no text, and success gives one.
    EXPECT_EQ(text == nullptr, row.code != kKrOk);
    if (row.code == kKrOk) {
      EXPECT_EQ(krtest::take(text, text_length), b64);
    }
  }
  // The engine's own signature verifies with its own certificate (empty text).
  char* text = nullptr;
  int text_length = 0;
  ASSERT_EQ(alice->RsaVerify(reinterpret_cast<const unsigned char*>(signature.data()),
                             static_cast<int>(signature.size()), "", "", &text, &text_length),
            kKrOk);
  EXPECT_EQ(krtest::take(text, text_length), b64);
}

TEST(EngineGetPubKeyTest, GivesThePemAndTheHexDigestOfItsDerForm) {
  krtest::EnginePtr alice = krtest::make_engine("alice", pki().alice_key, pki().alice_crt, "");
  char pem[1024] = {};
  char detail[260] = {};
  // Both lengths hold the capacity on the way in and the length written on the way out, so they
  // have to be set again before a further call.
  int pem_length = 1024;
  int detail_length = 260;
  ASSERT_EQ(alice->GetPubKey(pem, &pem_length, detail, &detail_length), kKrOk);
  EXPECT_EQ(std::string(pem, pem_length), pki().alice_pub);
  const std::string digest = testing_pki::sha256_of(pki().alice_pub_der);
  // A SHA-256 digest is 32 bytes, hence 64 hex characters.
  EXPECT_EQ(std::string(detail, detail_length), testing_pki::hex(digest));

  // Too small capacities: refused, and nothing written past them.
  char small[100];
  std::fill(std::begin(small), std::end(small), 'x');
  // The stated capacity is half of the real array, so a write past 50 would land in the 'x'
  // filling and show up in the comparison instead of damaging other memory.
  int small_length = 50;
  detail_length = 260;
  EXPECT_EQ(alice->GetPubKey(small, &small_length, detail, &detail_length), kKrOutputTooLarge);
  EXPECT_EQ(std::string(small, 100), std::string(100, 'x'));
  pem_length = 1024;
  // One less than the 64 characters of the hex digest, while the PEM buffer is large enough, so
  // the second capacity is what causes this refusal.
  detail_length = 63;
  EXPECT_EQ(alice->GetPubKey(pem, &pem_length, detail, &detail_length), kKrOutputTooLarge);

  // Init accepts an engine without any texts; the missing key shows when its public half is asked
  // for.
  krtest::EnginePtr empty = krtest::make_engine("nobody", "", "", "");
  pem_length = 1024;
  detail_length = 260;
  EXPECT_EQ(empty->GetPubKey(pem, &pem_length, detail, &detail_length), kKrNoPrivateKey);
}

}  // namespace
