/*
 * Loads the test PKI into one Pki that the whole process shares. The first pki() call runs
 * read_pki(), which walks a table of fields and file names. A missing or empty file is recorded as
 * a test failure without stopping, so the other files are still read.
 */
#include "support/test_pki.h"

#include <gtest/gtest.h>

#include "support/openssl_reference.h"
#include "support/temp_folder.h"

namespace testing_pki {
namespace {

std::string read_pki_file(const std::string& name) {
  const std::optional<std::string> text = testing_files::read_file(pki_file(name));
  if (!text || text->empty()) ADD_FAILURE() << "no test PKI file " << pki_file(name);
  return text.value_or("");
}

Pki read_pki() {
  Pki p;
  struct Field {
    std::string* text;
    const char* file;
  };
  // A new Pki member needs a row here, or it stays empty without a failure.
  const Field fields[] = {
      {&p.ca_key, "ca.key"},
      {&p.ca_crt, "ca.crt"},
      {&p.intermediate_key, "intermediate.key"},
      {&p.intermediate_crt, "intermediate.crt"},
      {&p.other_ca_key, "other_ca.key"},
      {&p.other_ca_crt, "other_ca.crt"},
      {&p.alice_key, "alice.key"},
      {&p.alice_crt, "alice.crt"},
      {&p.alice_csr, "alice.csr"},
      {&p.alice_expired_crt, "alice_expired.crt"},
      {&p.bob_key, "bob.key"},
      {&p.bob_crt, "bob.crt"},
      {&p.carol_key, "carol.key"},
      {&p.carol_crt, "carol.crt"},
      {&p.dave_key, "dave.key"},
      {&p.dave_crt, "dave.crt"},
      {&p.eve_chain_crt, "eve_chain.crt"},
      {&p.mallory_key, "mallory.key"},
      {&p.mallory_crt, "mallory.crt"},
      {&p.alice_pkcs1_key, "alice_pkcs1.key"},
      {&p.alice_pub, "alice.pub"},
      {&p.alice_pub_der, "alice.pub.der"},
      {&p.carol_pub, "carol.pub"},
      {&p.wrapped_for_alice, "wrapped_for_alice.bin"},
      {&p.wrapped_for_carol, "wrapped_for_carol.bin"},
      {&p.carol_signature, "carol_signed.sig"},
      {&p.tampered_csr, "tampered.csr"},
  };
  for (const Field& field : fields) *field.text = read_pki_file(field.file);
  return p;
}

}  // namespace

const Pki& pki() {
  // Initialised once: a missing file is reported during the first call only, and later callers get
  // the empty string.
  static const Pki read = read_pki();
  return read;
}

// The one reference both systems compute alike (openssl_reference.h).
std::string hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  // Unsigned, so that c >> 4 stays within 0 to 15: byte 0xAB gives 10 and 11, "ab", while a
  // negative char would index before the table.
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::filesystem::path pki_file(const std::string& name) {
  return std::filesystem::path(MEVHELP_TEST_PKI_DIR) / name;
}

}  // namespace testing_pki
