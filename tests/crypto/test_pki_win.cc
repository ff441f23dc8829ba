// The crypto wrapper suites' PKI on Windows, where no OpenSSL library exists: the keys and
// certificates the openssl command made on the build machine for the engine suite
// (tests/siblings/krcrypto/make_test_pki.sh), read through Wine's drive Z:, and references
// made by CNG and crypt32. alice and bob are issued by Test CA; mallory is issued by a CA
// that nobody trusts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "crypto/test_pki.h"
#include "support/windows_reference.h"

namespace ciphers_test {
namespace {

std::string read(const char* name) {
  std::ifstream in(std::filesystem::path(MEVHELP_CIPHERS_PKI_DIR) / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str().empty()) ADD_FAILURE() << "no " << name << " in " << MEVHELP_CIPHERS_PKI_DIR;
  return text.str();
}

}  // namespace

const Pki& pki() {
  static const Pki made{read("ca.key"),  read("ca.crt"),  read("alice.key"),   read("alice.crt"),
                        read("bob.key"), read("bob.crt"), read("mallory.key"), read("mallory.crt")};
  return made;
}

std::string reference_aes_cbc(const std::string& key, const std::string& iv,
                              const std::string& data, bool encrypt) {
  return winref::aes_cbc(key, iv, data, encrypt);
}

bool reference_verify(const std::string& cert_pem, const std::string& data,
                      const std::string& signature) {
  return winref::verify(cert_pem, data, signature);
}

}  // namespace ciphers_test
