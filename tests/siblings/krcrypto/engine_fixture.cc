#include "siblings/krcrypto/openssl_fixture.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace krtest {
namespace fs = std::filesystem;
namespace {

// This process's own folder for the files it writes.
fs::path& scratch_dir() {
  static fs::path dir;
  return dir;
}

struct PkiHolder {
  Pki pki;
  ~PkiHolder() {
    std::error_code ignored;
    fs::remove_all(scratch_dir(), ignored);
  }
};

Pki load_pki() {
  Pki p;
  p.dir = KRTEST_PKI_DIR;
  std::random_device rd;
  scratch_dir() =
      fs::temp_directory_path() / ("krcrypto_test_" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(scratch_dir());
  p.ca_key = read_file(p.dir / "ca.key");
  p.ca_crt = read_file(p.dir / "ca.crt");
  p.alice_key = read_file(p.dir / "alice.key");
  p.alice_crt = read_file(p.dir / "alice.crt");
  p.alice_expired_crt = read_file(p.dir / "alice_expired.crt");
  p.alice_csr = read_file(p.dir / "alice.csr");
  p.carol_key = read_file(p.dir / "carol.key");
  p.carol_crt = read_file(p.dir / "carol.crt");
  p.other_ca_crt = read_file(p.dir / "other.crt");
  p.mallory_key = read_file(p.dir / "mallory.key");
  p.mallory_crt = read_file(p.dir / "mallory.crt");
  if (p.ca_crt.empty() || p.mallory_crt.empty()) ADD_FAILURE() << "no test PKI in " << p.dir;
  return p;
}

using PkeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

PkeyPtr load_key(const std::string& pem, bool private_key) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  EVP_PKEY* key = nullptr;
  if (private_key) {
    key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  } else if (pem.find("CERTIFICATE") != std::string::npos) {
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    if (cert != nullptr) key = X509_get_pubkey(cert);
    X509_free(cert);
  } else {
    key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
  }
  BIO_free(bio);
  if (key == nullptr) ADD_FAILURE() << "reference could not read a key";
  return PkeyPtr(key, EVP_PKEY_free);
}

std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx_of(EVP_PKEY* key) {
  return {EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr), EVP_PKEY_CTX_free};
}

void set_oaep(EVP_PKEY_CTX* ctx) {
  EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING);
  EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha256());
  EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha256());
}

const unsigned char* u(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

const fs::path& scratch() {
  pki();
  return scratch_dir();
}

const Pki& pki() {
  static PkiHolder holder{load_pki()};
  return holder.pki;
}

int run(const std::string& command) {
  const std::string dir = scratch().string();
  return std::system(("cd '" + dir + "' && export PKI='" + pki().dir.string() + "' && " + command +
                      " >/dev/null 2>&1")
                         .c_str());
}

std::string read_file(const fs::path& path) {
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
  if (buffer != nullptr && length > 0) bytes.assign(static_cast<char*>(buffer), length);
  Free(buffer);
  return bytes;
}

std::string take_text(char* text) {
  std::string s = text != nullptr ? std::string(text) : std::string();
  Free(text);
  return s;
}

std::string oaep_encrypt(const std::string& cert_or_pubkey_pem, const std::string& plain) {
  PkeyPtr key = load_key(cert_or_pubkey_pem, false);
  auto ctx = ctx_of(key.get());
  EVP_PKEY_encrypt_init(ctx.get());
  set_oaep(ctx.get());
  std::size_t n = 0;
  EVP_PKEY_encrypt(ctx.get(), nullptr, &n, u(plain), plain.size());
  std::string out(n, '\0');
  if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n, u(plain),
                       plain.size()) != 1) {
    ADD_FAILURE() << "reference OAEP encryption failed";
  }
  out.resize(n);
  return out;
}

std::string oaep_decrypt(const std::string& key_pem, const std::string& wrapped) {
  PkeyPtr key = load_key(key_pem, true);
  auto ctx = ctx_of(key.get());
  EVP_PKEY_decrypt_init(ctx.get());
  set_oaep(ctx.get());
  std::size_t n = 0;
  EVP_PKEY_decrypt(ctx.get(), nullptr, &n, u(wrapped), wrapped.size());
  std::string out(n, '\0');
  if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n, u(wrapped),
                       wrapped.size()) != 1) {
    ERR_clear_error();
    return "<decryption failed>";
  }
  out.resize(n);
  return out;
}

std::string sign_digest(const std::string& key_pem, const std::string& digest) {
  PkeyPtr key = load_key(key_pem, true);
  auto ctx = ctx_of(key.get());
  EVP_PKEY_sign_init(ctx.get());
  EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING);
  EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha256());
  std::size_t n = 0;
  EVP_PKEY_sign(ctx.get(), nullptr, &n, u(digest), digest.size());
  std::string out(n, '\0');
  EVP_PKEY_sign(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n, u(digest),
                digest.size());
  out.resize(n);
  return out;
}

bool verify_digest(const std::string& cert_pem, const std::string& digest,
                   const std::string& signature) {
  PkeyPtr key = load_key(cert_pem, false);
  auto ctx = ctx_of(key.get());
  EVP_PKEY_verify_init(ctx.get());
  EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING);
  EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha256());
  const bool ok =
      EVP_PKEY_verify(ctx.get(), u(signature), signature.size(), u(digest), digest.size()) == 1;
  ERR_clear_error();
  return ok;
}

std::string aes_cbc(const std::string& key, const std::string& iv, const std::string& data,
                    bool encrypt) {
  const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_cbc()
                             : key.size() == 24 ? EVP_aes_192_cbc()
                                                : EVP_aes_256_cbc();
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string out(data.size() + 16, '\0');
  int n = 0;
  int tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  EVP_CipherInit_ex2(ctx, cipher, u(key), u(iv), encrypt ? 1 : 0, nullptr);
  EVP_CipherUpdate(ctx, o, &n, u(data), static_cast<int>(data.size()));
  const bool ok = EVP_CipherFinal_ex(ctx, o + n, &tail) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) ADD_FAILURE() << "reference AES-CBC failed";
  out.resize(static_cast<std::size_t>(n + tail));
  return out;
}

bool gcm_open(const std::string& key, const std::string& sealed, std::string* plain) {
  if (sealed.size() < 28) return false;
  const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_gcm()
                             : key.size() == 24 ? EVP_aes_192_gcm()
                                                : EVP_aes_256_gcm();
  const std::string nonce = sealed.substr(0, 12);
  const std::string body = sealed.substr(12, sealed.size() - 28);
  std::string tag = sealed.substr(sealed.size() - 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string out(body.size() + 16, '\0');
  int n = 0;
  int tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  EVP_DecryptInit_ex2(ctx, cipher, u(key), u(nonce), nullptr);
  EVP_DecryptUpdate(ctx, o, &n, u(body), static_cast<int>(body.size()));
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data());
  const bool ok = EVP_DecryptFinal_ex(ctx, o + n, &tail) == 1;
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<std::size_t>(n + tail));
  if (ok) *plain = out;
  return ok;
}

std::string sha256_of(const std::string& data) {
  unsigned char d[32];
  unsigned int n = 0;
  EVP_Digest(data.data(), data.size(), d, &n, EVP_sha256(), nullptr);
  return std::string(reinterpret_cast<char*>(d), n);
}

std::string base64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), u(bytes),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string unbase64(const std::string& text) {
  std::string out(text.size(), '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), u(text),
                          static_cast<int>(text.size()));
  if (n < 0) return "<not base64>";
  if (text.size() >= 1 && text[text.size() - 1] == '=') --n;
  if (text.size() >= 2 && text[text.size() - 2] == '=') --n;
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string public_pem(const std::string& key_or_cert_pem) {
  const bool is_private = key_or_cert_pem.find("PRIVATE KEY") != std::string::npos;
  PkeyPtr key = load_key(key_or_cert_pem, is_private);
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PUBKEY(bio, key.get());
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  std::string out(data, static_cast<std::size_t>(n));
  BIO_free(bio);
  return out;
}

std::string public_der(const std::string& key_or_cert_pem) {
  const bool is_private = key_or_cert_pem.find("PRIVATE KEY") != std::string::npos;
  PkeyPtr key = load_key(key_or_cert_pem, is_private);
  unsigned char* der = nullptr;
  const int n = i2d_PUBKEY(key.get(), &der);
  std::string out(reinterpret_cast<char*>(der), static_cast<std::size_t>(n));
  OPENSSL_free(der);
  return out;
}

}  // namespace krtest
