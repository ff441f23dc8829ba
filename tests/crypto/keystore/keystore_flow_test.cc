// The enrolment flow with the real engine, in a temporary home: a key pair and request, a
// certificate signed by a CA engine, the key store saved and loaded, the CA certificate saved
// through SaveCaCert, and verification by the engine and by the openssl command
// (support/openssl_checks.h).
#include <gtest/gtest.h>
#include <krcrypto/krcrypto.h>

#include <filesystem>
#include <string>

#include "mevhelp/base64.h"
#include "mevhelp/keystore.h"
#include "mevhelp/lumcrypto.h"
#include "support/openssl_checks.h"
#include "support/temp_home.h"
#include "support/test_pki.h"

namespace {

namespace fs = std::filesystem;
using testing_files::read_file;
using testing_files::TempHome;
using testing_files::write_file;
using testing_pki::expect_command;
using testing_pki::pki;

constexpr int kCaEngine = 1;
constexpr int kUserEngine = 2;
constexpr int kOtherCaEngine = 3;

// The PEM text as one header line, one body line and one footer line, the form in which
// SaveCaCert receives a CA certificate.
std::string three_line_form(const std::string& pem) {
  std::string header, body, footer;
  std::size_t pos = 0;
  while (pos < pem.size()) {
    std::size_t end = pem.find('\n', pos);
    if (end == std::string::npos) end = pem.size();
    const std::string line = pem.substr(pos, end - pos);
    pos = end + 1;
    if (line.rfind("-----BEGIN", 0) == 0) {
      header = line;
    } else if (line.rfind("-----END", 0) == 0) {
      footer = line;
    } else {
      body += line;
    }
  }
  return header + "\n" + body + "\n" + footer + "\n";
}

class EnrolmentFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitCrypto(kCaEngine, "Test CA", pki().ca_key, pki().ca_crt, pki().ca_crt), 0);
  }

  TempHome home_;
};

TEST_F(EnrolmentFlowTest, EnrolsSavesLoadsAndVerifies) {
  std::string request, key;
  ASSERT_EQ(CreateReqPrivatePair("Alice", "alice@example.com", request, key), 0);
  EXPECT_EQ(request.rfind("-----BEGIN CERTIFICATE REQUEST-----", 0), 0u) << request;
  EXPECT_NE(key.find("PRIVATE KEY-----"), std::string::npos);

  std::string cert;
  ASSERT_EQ(SignCertificate(kCaEngine, request, cert), 0);
  ASSERT_EQ(SaveKeyStore(" Alice ", "", key, cert), 1);
  const std::string ca_text = three_line_form(pki().ca_crt);
  ASSERT_EQ(SaveCaCert(EncodeBase64(ca_text.data(), static_cast<unsigned>(ca_text.size()))), 1);

  std::string loaded_key, loaded_cert;
  ASSERT_EQ(LoadKeyStore("ALICE", "", loaded_key, loaded_cert), 1);
  EXPECT_EQ(loaded_key, key);
  EXPECT_EQ(loaded_cert, cert);

  // The openssl command accepts the stored certificate against the stored (re-wrapped) CA
  // certificate, and refuses it against another CA. It reads copies: the store goes with the
  // temporary home, and on Windows the checks run after the program.
  const fs::path checks = testing_pki::checks_folder();
  const fs::copy_options replace = fs::copy_options::overwrite_existing;
  fs::copy_file(home_.cert_file("alice.crt"), checks / "flow_alice.crt", replace);
  fs::copy_file(home_.cert_file("ca.crt"), checks / "flow_ca.crt", replace);
  expect_command("openssl verify -CAfile flow_ca.crt flow_alice.crt | grep -q ': OK$'");
  expect_command("openssl verify -CAfile \"$PKI/other_ca.crt\" flow_alice.crt", false);
  expect_command(
      "test \"$(openssl x509 -noout -subject -nameopt RFC2253 -in flow_alice.crt)\" = "
      "'subject=emailAddress=alice@example.com,CN=Alice'");

  // The user's engine takes the loaded store; the engine verifies by name, ignoring case.
  const std::string stored_ca = read_file(home_.cert_file("ca.crt")).value_or("");
  ASSERT_EQ(InitCrypto(kUserEngine, "alice", loaded_key, loaded_cert, stored_ca), 0);
  EXPECT_EQ(VerifyCertificate(kUserEngine, loaded_cert, std::string("alice")), 0);
  EXPECT_EQ(VerifyCertificate(kUserEngine, loaded_cert, TX::CStringT("ALICE@example.com")), 0);
  EXPECT_EQ(VerifyCertificate(kUserEngine, loaded_cert, std::string()), 0);
  EXPECT_EQ(VerifyCertificate(kUserEngine, loaded_cert, TX::CStringT("bob")), kKrWrongName);
  ASSERT_EQ(InitCrypto(kOtherCaEngine, "carol", "", "", pki().other_ca_crt), 0);
  EXPECT_EQ(VerifyCertificate(kOtherCaEngine, loaded_cert, std::string("alice")), kKrNotTrusted);

  // The engine's public key is the certificate's, and its detail the SHA-256 of its DER form.
  std::string public_key, detail;
  ASSERT_EQ(GetPubKey(kUserEngine, public_key, detail), 0);
  write_file(checks / "flow_engine.pub", public_key);
  write_file(checks / "flow_engine.detail", detail + "\n");
  expect_command("openssl x509 -noout -pubkey -in flow_alice.crt | cmp -s - flow_engine.pub");
  expect_command(
      "openssl x509 -noout -pubkey -in flow_alice.crt | openssl pkey -pubin -outform DER |"
      " openssl dgst -sha256 -r | cut -c1-64 | cmp -s - flow_engine.detail");
}

TEST_F(EnrolmentFlowTest, SigningRefusesWhatItCannotIssue) {
  std::string request, key;
  ASSERT_EQ(CreateReqPrivatePair("dave", "", request, key), 0);
  struct Case {
    const char* name;
    int engine;
    std::string request;
    int code;
  };
  ASSERT_EQ(InitCrypto(kUserEngine, "no key", "", "", pki().ca_crt), 0);
  for (const Case& c :
       {Case{"NotARequest", kCaEngine, "-----BEGIN CERTIFICATE REQUEST-----\nAAAA\n",
             kKrUnreadableCertificate},
        Case{"EngineWithoutKey", kUserEngine, request, kKrNoPrivateKey}}) {
    SCOPED_TRACE(c.name);
    std::string cert = "unchanged";
    EXPECT_EQ(SignCertificate(c.engine, c.request, cert), c.code);
    EXPECT_EQ(cert, "unchanged");
  }
}

// With only the root loaded, a certificate issued by an intermediate CA verifies when the
// intermediate comes with it, and is refused as not trusted when it does not.
TEST(ChainVerificationTest, TakesALeafWithItsIntermediateOnly) {
  ASSERT_EQ(InitCrypto(kUserEngine, "carol", pki().carol_key, pki().carol_crt, pki().ca_crt), 0);
  const std::string chain = pki().dave_crt + pki().intermediate_crt;
  EXPECT_EQ(VerifyCertificate(kUserEngine, chain, std::string("dave")), 0);
  EXPECT_EQ(VerifyCertificate(kUserEngine, pki().dave_crt, std::string("dave")), kKrNotTrusted);
  EXPECT_EQ(VerifyCertificate(kUserEngine, chain, TX::CStringT("DAVE")), 0);
}

}  // namespace
