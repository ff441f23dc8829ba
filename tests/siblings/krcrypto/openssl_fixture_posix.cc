// The engine tests' fixture on Linux: OpenSSL EVP references, and checks by the openssl
// command run at once.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <cstdlib>
#include <random>

#include "siblings/krcrypto/fixture_system.h"
#include "siblings/krcrypto/openssl_fixture.h"

namespace krtest {
namespace fs = std::filesystem;
namespace {

// The pointer borrows the string's storage, so the string must outlive the OpenSSL call that uses
// it.
const unsigned char* u(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

namespace system_side {

fs::path make_scratch() {
  std::random_device rd;
  // Two random numbers in the name keep test processes that run at the same time out of each
  // other's files.
  const fs::path dir =
      fs::temp_directory_path() / ("krcrypto_test_" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(dir);
  return dir;
}

void leave_scratch(const fs::path& dir) {
  std::error_code ignored;
  // The error_code overload does not throw on a failed removal; this runs from a destructor at
  // exit, where an exception would end the process.
  fs::remove_all(dir, ignored);
}

void command_check(const std::string& command, bool succeeds) {
  // The file names in a command are relative, hence the cd first. Joining with && lets the
  // command's own status become the shell's.
  const int status = std::system(("cd '" + scratch().string() + "' && export PKI='" +
                                  pki().dir.string() + "' && " + command + " >/dev/null 2>&1")
                                     .c_str());
  EXPECT_EQ(status == 0, succeeds) << command;
}

}  // namespace system_side

bool owner_only(const fs::path& path) {
  struct stat st {};
  // The mask drops the file type bits: a regular file's 0100600 becomes 0600 and passes, while
  // 0100640 becomes 0640 and does not.
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0777) == 0600;
}

std::string aes_cbc(const std::string& key, const std::string& iv, const std::string& data,
                    bool encrypt) {
  const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_cbc()
                             : key.size() == 24 ? EVP_aes_192_cbc()
                                                : EVP_aes_256_cbc();
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // Padding can add up to one whole block: 5 bytes encrypt to 16, and 16 bytes to 32.
  std::string out(data.size() + 16, '\0');
  int n = 0;
  int tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  EVP_CipherInit_ex2(ctx, cipher, u(key), u(iv), encrypt ? 1 : 0, nullptr);
  EVP_CipherUpdate(ctx, o, &n, u(data), static_cast<int>(data.size()));
  // The final call writes the last block behind the n bytes already there; when decrypting, it
  // also fails on bad padding.
  const bool ok = EVP_CipherFinal_ex(ctx, o + n, &tail) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) ADD_FAILURE() << "reference AES-CBC failed";
  out.resize(static_cast<std::size_t>(n + tail));
  return out;
}

bool gcm_open(const std::string& key, const std::string& sealed, std::string* plain) {
  // 28 is the 12-byte nonce plus the 16-byte tag; exactly 28 bytes is a valid sealing of an empty
  // text.
  if (sealed.size() < 28) return false;
  const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_gcm()
                             : key.size() == 24 ? EVP_aes_192_gcm()
                                                : EVP_aes_256_gcm();
  const std::string nonce = sealed.substr(0, 12);
  // For 40 sealed bytes, the nonce is bytes 0 to 11, the body 12 to 23 and the tag 24 to 39.
  const std::string body = sealed.substr(12, sealed.size() - 28);
  std::string tag = sealed.substr(sealed.size() - 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string out(body.size() + 16, '\0');
  int n = 0;
  int tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  EVP_DecryptInit_ex2(ctx, cipher, u(key), u(nonce), nullptr);
  EVP_DecryptUpdate(ctx, o, &n, u(body), static_cast<int>(body.size()));
  // The tag has to be set before the final call, which is where it is compared.
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data());
  const bool ok = EVP_DecryptFinal_ex(ctx, o + n, &tail) == 1;
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<std::size_t>(n + tail));
  // The caller's string is left untouched unless the tag matched.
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
  // Four characters for each started group of three bytes, plus one for the NUL that
  // EVP_EncodeBlock appends. 5 bytes reserve 9; the call returns 8, and the resize drops the NUL.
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
  // EVP_DecodeBlock counts padding as decoded zero bytes: "QQ==" returns 3, and the two '=' bring
  // it down to the one real byte.
  if (text.size() >= 1 && text[text.size() - 1] == '=') --n;
  if (text.size() >= 2 && text[text.size() - 2] == '=') --n;
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string public_der(const std::string& cert_pem) {
  BIO* bio = BIO_new_mem_buf(cert_pem.data(), static_cast<int>(cert_pem.size()));
  X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (cert == nullptr) {
    ADD_FAILURE() << "reference could not read a certificate";
    return {};
  }
  // A null pointer makes i2d_PUBKEY allocate the buffer, which is then ours to free. The key from
  // X509_get0_pubkey is only borrowed and goes with the certificate.
  unsigned char* der = nullptr;
  const int n = i2d_PUBKEY(X509_get0_pubkey(cert), &der);
  std::string out(reinterpret_cast<char*>(der), static_cast<std::size_t>(n));
  OPENSSL_free(der);
  X509_free(cert);
  return out;
}

}  // namespace krtest
