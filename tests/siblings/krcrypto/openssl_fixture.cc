/*
 * Gives the engine tests their shared PKI and scratch folder, loaded together on first use, plus
 * helpers for files, engines and the buffers an engine hands back. The expect_ helpers write their
 * inputs to scratch() under a fresh name, then pass a shell command naming those files to
 * system_side::command_check, which runs or records it. A recorded command runs only after the
 * program, so files must be written before the check and left unchanged afterwards.
 */
#include "siblings/krcrypto/openssl_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "siblings/krcrypto/fixture_system.h"

namespace krtest {
namespace fs = std::filesystem;
namespace {

struct PkiHolder {
  Pki pki;
  fs::path scratch;
  ~PkiHolder() { system_side::leave_scratch(scratch); }
};

Pki load_pki() {
  Pki p;
  p.dir = KRTEST_PKI_DIR;
  const auto text = [&](const char* name) { return read_file(p.dir / name); };
  p.ca_key = text("ca.key");
  p.ca_crt = text("ca.crt");
  p.alice_key = text("alice.key");
  p.alice_crt = text("alice.crt");
  p.alice_expired_crt = text("alice_expired.crt");
  p.alice_csr = text("alice.csr");
  p.carol_key = text("carol.key");
  p.carol_crt = text("carol.crt");
  p.other_ca_crt = text("other.crt");
  p.mallory_key = text("mallory.key");
  p.mallory_crt = text("mallory.crt");
  p.alice_pkcs1_key = text("alice_pkcs1.key");
  p.alice_pub = text("alice.pub");
  p.alice_pub_der = text("alice.pub.der");
  p.carol_pub = text("carol.pub");
  p.wrapped_for_alice = text("wrapped_for_alice.bin");
  p.wrapped_for_carol = text("wrapped_for_carol.bin");
  p.carol_signature = text("carol_signed.sig");
  p.tampered_csr = text("tampered.csr");
  // The failure is not fatal: the Pki is still returned, and whatever could not be read stays an
  // empty string.
  if (p.ca_crt.empty() || p.tampered_csr.empty()) ADD_FAILURE() << "no test PKI in " << p.dir;
  return p;
}

// Built by the first call of pki() or scratch(), whichever comes first, and destroyed at exit,
// which is when leave_scratch runs. Neither load_pki nor make_scratch may call pki() or scratch(),
// as that would re-enter this initialisation.
PkiHolder& holder() {
  static PkiHolder h{load_pki(), system_side::make_scratch()};
  return h;
}

// A fresh name in scratch() for the files of one OpenSSL check.
std::string next_name(const char* what) {
  static int count = 0;
  return std::string(what) + "_" + std::to_string(++count);
}

}  // namespace

const Pki& pki() { return holder().pki; }

const fs::path& scratch() { return holder().scratch; }

void check(const std::string& command) { system_side::command_check(command, true); }

void check_fails(const std::string& command) { system_side::command_check(command, false); }

void expect_opens(const std::string& key_pem, const std::string& wrapped,
                  const std::string& plain) {
  const std::string name = next_name("opens");
  write_file(scratch() / (name + ".key"), key_pem);
  write_file(scratch() / (name + ".bin"), wrapped);
  write_file(scratch() / (name + ".plain"), plain);
  // The pipeline's exit status is that of cmp, so a failed decryption shows through output that
  // differs from the .plain file.
  check("openssl pkeyutl -decrypt -inkey " + name + ".key -in " + name +
        ".bin -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha256"
        " -pkeyopt rsa_mgf1_md:sha256 | cmp -s - " +
        name + ".plain");
}

void expect_signed(const std::string& cert_pem, const std::string& digest,
                   const std::string& signature) {
  const std::string name = next_name("signed");
  write_file(scratch() / (name + ".crt"), cert_pem);
  write_file(scratch() / (name + ".digest"), digest);
  write_file(scratch() / (name + ".sig"), signature);
  // The input is the digest itself, not the message; digest:sha256 tells OpenSSL which hash it
  // came from.
  check("openssl pkeyutl -verify -certin -inkey " + name + ".crt -in " + name +
        ".digest -sigfile " + name + ".sig -pkeyopt digest:sha256");
}

std::string read_file(const fs::path& path) {
  // A file that cannot be opened yields an empty string rather than an error, which load_pki
  // relies on.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

EnginePtr make_engine(const std::string& identity, const std::string& key, const std::string& cert,
                      const std::string& ca) {
  EnginePtr engine(CreateCrypto());
  const char* names[] = {identity.c_str()};
  auto opt = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
  EXPECT_EQ(engine->Init(names, 1, opt(key), opt(cert), opt(ca), 1), kKrOk);
  return engine;
}

std::string take(void* buffer, int length) {
  std::string bytes;
  // Copied by length, so zero bytes inside binary output survive.
  if (buffer != nullptr && length > 0) bytes.assign(static_cast<char*>(buffer), length);
  Free(buffer);
  return bytes;
}

std::string take_text(char* text) {
  std::string s = text != nullptr ? std::string(text) : std::string();
  Free(text);
  return s;
}

}  // namespace krtest
