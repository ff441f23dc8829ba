// The enrolment flow with the real engine, in a temporary home: a key pair and request, a
// certificate signed by a CA engine, the key store saved and loaded, the CA certificate saved
// through SaveCaCert, and verification by the engine and by the openssl command.
#include <gtest/gtest.h>
#include <krcrypto/krcrypto.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "crypto/keystore/temp_home.h"
#include "mevhelp/base64.h"
#include "mevhelp/keystore.h"
#include "mevhelp/lumcrypto.h"

namespace {

namespace fs = std::filesystem;
using keystore_test::read_file;
using keystore_test::TempHome;

constexpr int kCaEngine = 1;
constexpr int kUserEngine = 2;
constexpr int kOtherCaEngine = 3;

struct CommandRun {
  int status;
  std::string output;
};

// Runs a shell command and collects its standard output (standard error is dropped).
CommandRun run(const std::string& command) {
  CommandRun result{-1, ""};
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> chunk;
  std::size_t n;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
    result.output.append(chunk.data(), n);
  result.status = ::pclose(pipe);
  return result;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// A self-signed CA certificate and its key, made by the openssl command.
struct TestCa {
  std::string key;
  std::string cert;
  fs::path cert_file;
};

TestCa make_ca(const fs::path& folder, const std::string& name) {
  const fs::path key = folder / (name + ".key");
  const fs::path cert = folder / (name + ".pem");
  const CommandRun made =
      run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=" + name +
          "' -addext basicConstraints=critical,CA:TRUE"
          " -addext keyUsage=critical,keyCertSign,cRLSign -keyout " +
          quoted(key) + " -out " + quoted(cert));
  EXPECT_EQ(made.status, 0) << "openssl could not make the test CA " << name;
  return TestCa{read_file(key).value_or(""), read_file(cert).value_or(""), cert};
}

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
    ca_ = make_ca(home_.root(), "Test CA");
    ASSERT_EQ(InitCrypto(kCaEngine, "Test CA", ca_.key, ca_.cert, ca_.cert), 0);
  }

  TempHome home_;
  TestCa ca_;
};

TEST_F(EnrolmentFlowTest, EnrolsSavesLoadsAndVerifies) {
  std::string request, key;
  ASSERT_EQ(CreateReqPrivatePair("Alice", "alice@example.com", request, key), 0);
  EXPECT_EQ(request.rfind("-----BEGIN CERTIFICATE REQUEST-----", 0), 0u) << request;
  EXPECT_NE(key.find("PRIVATE KEY-----"), std::string::npos);

  std::string cert;
  ASSERT_EQ(SignCertificate(kCaEngine, request, cert), 0);
  ASSERT_EQ(SaveKeyStore(" Alice ", "", key, cert), 1);
  const std::string ca_text = three_line_form(ca_.cert);
  ASSERT_EQ(SaveCaCert(EncodeBase64(ca_text.data(), static_cast<unsigned>(ca_text.size()))), 1);

  std::string loaded_key, loaded_cert;
  ASSERT_EQ(LoadKeyStore("ALICE", "", loaded_key, loaded_cert), 1);
  EXPECT_EQ(loaded_key, key);
  EXPECT_EQ(loaded_cert, cert);

  // The openssl command accepts the stored certificate against the stored (re-wrapped) CA
  // certificate, and refuses it against another CA.
  const fs::path cert_file = home_.cert_file("alice.crt");
  const CommandRun verified =
      run("openssl verify -CAfile " + quoted(home_.cert_file("ca.crt")) + " " + quoted(cert_file));
  EXPECT_EQ(verified.status, 0) << verified.output;
  EXPECT_NE(verified.output.find(": OK"), std::string::npos) << verified.output;
  const TestCa other = make_ca(home_.root(), "Other CA");
  EXPECT_NE(
      run("openssl verify -CAfile " + quoted(other.cert_file) + " " + quoted(cert_file)).status, 0);
  EXPECT_EQ(run("openssl x509 -noout -subject -nameopt RFC2253 -in " + quoted(cert_file)).output,
            "subject=emailAddress=alice@example.com,CN=Alice\n");

  // The user's engine takes the loaded store; the engine verifies by name, ignoring case.
  const std::string stored_ca = read_file(home_.cert_file("ca.crt")).value_or("");
  ASSERT_EQ(InitCrypto(kUserEngine, "alice", loaded_key, loaded_cert, stored_ca), 0);
  EXPECT_EQ(VerifyCertificate(kUserEngine, loaded_cert, std::string("alice")), 0);
  EXPECT_EQ(VerifyCertificate(kUserEngine, loaded_cert, TX::CStringT("ALICE@example.com")), 0);
  EXPECT_EQ(VerifyCertificate(kUserEngine, loaded_cert, std::string()), 0);
  EXPECT_EQ(VerifyCertificate(kUserEngine, loaded_cert, TX::CStringT("bob")), kKrWrongName);
  ASSERT_EQ(InitCrypto(kOtherCaEngine, "carol", "", "", other.cert), 0);
  EXPECT_EQ(VerifyCertificate(kOtherCaEngine, loaded_cert, std::string("alice")), kKrNotTrusted);

  // The engine's public key is the certificate's, and its detail the SHA-256 of its DER form.
  std::string public_key, detail;
  ASSERT_EQ(GetPubKey(kUserEngine, public_key, detail), 0);
  EXPECT_EQ(public_key, run("openssl x509 -noout -pubkey -in " + quoted(cert_file)).output);
  const CommandRun digest = run("openssl x509 -noout -pubkey -in " + quoted(cert_file) +
                                " | openssl pkey -pubin -outform DER | openssl dgst -sha256 -r");
  EXPECT_EQ(detail, digest.output.substr(0, 64));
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
  ASSERT_EQ(InitCrypto(kUserEngine, "no key", "", "", ca_.cert), 0);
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

}  // namespace
