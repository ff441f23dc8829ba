// The references of openssl_reference.h that Windows has, made by CNG and crypt32 rather than
// by the engine under test (the Windows build has no OpenSSL library).
#include "support/openssl_reference.h"

// clang-format off
#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>
// clang-format on
#include <gcrypt.h>
#include <gtest/gtest.h>

#include <vector>

namespace testing_pki {
namespace {

// CNG takes non-const pointers even for input, hence the cast. The same helper supplies output
// buffers, where the string passed must not be a const object.
PUCHAR u(const std::string& s) { return reinterpret_cast<PUCHAR>(const_cast<char*>(s.data())); }
ULONG len(const std::string& s) { return static_cast<ULONG>(s.size()); }

// An AES key handle of CNG in the chaining mode.
struct AesKey {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_KEY_HANDLE key = nullptr;
  // The chaining mode is set on the provider before the key is made, because the key takes it over
  // at creation. Its size is in bytes and includes the terminator: "ChainingModeCBC" is (15 + 1) *
  // 2 = 32. The first step to fail stops the chain, and the handles not yet made stay null.
  AesKey(const std::string& secret, const wchar_t* mode) {
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_AES_ALGORITHM, nullptr, 0) != 0 ||
        BCryptSetProperty(algorithm, BCRYPT_CHAINING_MODE,
                          reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(mode)),
                          static_cast<ULONG>((wcslen(mode) + 1) * sizeof(wchar_t)), 0) != 0 ||
        BCryptGenerateSymmetricKey(algorithm, &key, nullptr, 0, u(secret), len(secret), 0) != 0) {
      ADD_FAILURE() << "reference AES key";
    }
  }
  ~AesKey() {
    // The key goes before the provider it was made from, and a null handle is skipped after a
    // partly failed constructor.
    if (key != nullptr) BCryptDestroyKey(key);
    if (algorithm != nullptr) BCryptCloseAlgorithmProvider(algorithm, 0);
  }
};

// The parts of nonce (12) + cipher text + tag (16).
struct Sealed {
  // The pointers lead into the caller's string, which must outlive this struct.
  const unsigned char* nonce;
  const unsigned char* body;
  std::size_t body_size;
  const unsigned char* tag;
};
constexpr std::size_t kNonce = 12;
constexpr std::size_t kTag = 16;

// Wine's CNG has no AES-192-GCM (real Windows has): that one size is opened with libgcrypt.
bool gcm_open_192(const std::string& key, const Sealed& sealed, std::string* plain) {
  // libgcrypt wants this call before others, as it initializes the library.
  gcry_check_version(nullptr);
  gcry_cipher_hd_t h = nullptr;
  std::string out(sealed.body_size, '\0');
  // The order is fixed: key, nonce, the whole cipher text, then the tag, which can be checked only
  // once all the data has gone through.
  const bool ok =
      gcry_cipher_open(&h, GCRY_CIPHER_AES192, GCRY_CIPHER_MODE_GCM, 0) == 0 &&
      gcry_cipher_setkey(h, key.data(), key.size()) == 0 &&
      gcry_cipher_setiv(h, sealed.nonce, kNonce) == 0 &&
      gcry_cipher_decrypt(h, out.data(), out.size(), sealed.body, sealed.body_size) == 0 &&
      gcry_cipher_checktag(h, sealed.tag, kTag) == 0;
  // Still null if the open failed, which gcry_cipher_close accepts.
  gcry_cipher_close(h);
  if (ok) *plain = out;
  return ok;
}

// Strips the PEM header lines and decodes what lies between them, whatever the label says; empty
// if the text is not PEM. A length of 0 tells the function to read up to the terminating NUL.
std::vector<BYTE> pem_body(const std::string& pem) {
  DWORD n = 0;
  if (!CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, nullptr, &n, nullptr,
                            nullptr)) {
    return {};
  }
  std::vector<BYTE> der(n);
  CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, der.data(), &n, nullptr, nullptr);
  der.resize(n);
  return der;
}

}  // namespace

std::string aes_cbc(const std::string& key, const std::string& iv, const std::string& data,
                    bool encrypt) {
  AesKey aes(key, BCRYPT_CHAIN_MODE_CBC);
  // CNG overwrites the IV buffer as it chains blocks, so it gets a copy and the caller's IV stays
  // as it was.
  std::string chain = iv;
  // Room for one block of padding beyond the data: 32 bytes encrypt to 48. Decryption gives less,
  // and n then holds the real length.
  std::string out(data.size() + 16, '\0');
  ULONG n = 0;
  const NTSTATUS status =
      encrypt ? BCryptEncrypt(aes.key, u(data), len(data), nullptr, u(chain), len(chain), u(out),
                              len(out), &n, BCRYPT_BLOCK_PADDING)
              : BCryptDecrypt(aes.key, u(data), len(data), nullptr, u(chain), len(chain), u(out),
                              len(out), &n, BCRYPT_BLOCK_PADDING);
  if (status != 0) ADD_FAILURE() << "reference AES-CBC failed";
  out.resize(n);
  return out;
}

bool gcm_open(const std::string& key, const std::string& text, std::string* plain) {
  if (text.size() < kNonce + kTag) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  // For 60 bytes of input the body is the 32 bytes from offset 12, and the tag starts at 44.
  const Sealed sealed{bytes, bytes + kNonce, text.size() - kNonce - kTag,
                      bytes + text.size() - kTag};
  if (key.size() == 24) return gcm_open_192(key, sealed, plain);
  AesKey aes(key, BCRYPT_CHAIN_MODE_GCM);
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
  // Clears the struct and sets its size and version, so it has to come before the fields are
  // filled in.
  BCRYPT_INIT_AUTH_MODE_INFO(info);
  info.pbNonce = const_cast<PUCHAR>(sealed.nonce);
  info.cbNonce = kNonce;
  info.pbTag = const_cast<PUCHAR>(sealed.tag);
  info.cbTag = kTag;
  std::string out(sealed.body_size, '\0');
  ULONG n = 0;
  // The nonce travels in `info`, so the IV arguments stay empty, and with no padding flag the
  // output is as long as the body. A wrong tag gives a nonzero status and leaves `plain`
  // untouched.
  if (BCryptDecrypt(aes.key, const_cast<PUCHAR>(sealed.body), static_cast<ULONG>(sealed.body_size),
                    &info, nullptr, 0, u(out), len(out), &n, 0) != 0) {
    return false;
  }
  out.resize(n);
  *plain = out;
  return true;
}

std::string sha256_of(const std::string& data) {
  // A SHA-256 digest is 32 bytes, the output size that BCryptHash is given below.
  std::string digest(32, '\0');
  BCRYPT_ALG_HANDLE sha = nullptr;
  if (BCryptOpenAlgorithmProvider(&sha, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0 ||
      BCryptHash(sha, nullptr, 0, u(data), len(data), u(digest), 32) != 0) {
    ADD_FAILURE() << "reference SHA-256 failed";
  }
  if (sha != nullptr) BCryptCloseAlgorithmProvider(sha, 0);
  return digest;
}

std::string base64(const std::string& bytes) {
  if (bytes.empty()) return {};
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  DWORD n = 0;
  // The size query counts the terminating NUL and the second call does not: 10 bytes give 17
  // first, then 16, so the resize drops the NUL.
  CryptBinaryToStringA(u(bytes), len(bytes), flags, nullptr, &n);
  std::string text(n, '\0');
  CryptBinaryToStringA(u(bytes), len(bytes), flags, text.data(), &n);
  text.resize(n);
  return text;
}

std::string unbase64(const std::string& text) {
  DWORD n = 0;
  // This call only measures, but it already parses the text, so invalid Base64 is caught here.
  if (!CryptStringToBinaryA(text.c_str(), len(text), CRYPT_STRING_BASE64, nullptr, &n, nullptr,
                            nullptr)) {
    return "<not base64>";
  }
  std::string out(n, '\0');
  CryptStringToBinaryA(text.c_str(), len(text), CRYPT_STRING_BASE64, u(out), &n, nullptr, nullptr);
  out.resize(n);
  return out;
}

std::string public_der(const std::string& key_or_cert_pem) {
  if (key_or_cert_pem.find("CERTIFICATE") == std::string::npos) {
    ADD_FAILURE() << "the Windows reference gives the public key of certificates only";
    return {};
  }
  const std::vector<BYTE> der = pem_body(key_or_cert_pem);
  PCCERT_CONTEXT cert = der.empty() ? nullptr
                                    : CertCreateCertificateContext(X509_ASN_ENCODING, der.data(),
                                                                   static_cast<DWORD>(der.size()));
  if (cert == nullptr) {
    ADD_FAILURE() << "reference could not read a certificate";
    return {};
  }
  BYTE* info = nullptr;
  DWORD n = 0;
  std::string out;
  // Encodes the key structure of the parsed certificate back to DER. The flag makes the function
  // allocate the buffer, which LocalFree must release.
  if (CryptEncodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO,
                          &cert->pCertInfo->SubjectPublicKeyInfo, CRYPT_ENCODE_ALLOC_FLAG, nullptr,
                          &info, &n)) {
    out.assign(reinterpret_cast<char*>(info), n);
    LocalFree(info);
  }
  // The structure encoded above belongs to this context, so the context is freed after the
  // encoding.
  CertFreeCertificateContext(cert);
  return out;
}

bool verify_digest(const std::string& cert_or_public_pem, const std::string& digest,
                   const std::string& signature) {
  const std::vector<BYTE> der = pem_body(cert_or_public_pem);
  if (der.empty()) return false;
  BCRYPT_KEY_HANDLE key = nullptr;
  bool imported = false;
  // A certificate has to be parsed to reach its key, while a public key PEM decodes directly to
  // the same structure; both paths end in one import call.
  if (cert_or_public_pem.find("CERTIFICATE") != std::string::npos) {
    PCCERT_CONTEXT cert =
        CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
    if (cert == nullptr) return false;
    imported = CryptImportPublicKeyInfoEx2(
        X509_ASN_ENCODING, &cert->pCertInfo->SubjectPublicKeyInfo, 0, nullptr, &key);
    // The imported key handle does not depend on the certificate, which can go now.
    CertFreeCertificateContext(cert);
  } else {
    CERT_PUBLIC_KEY_INFO* info = nullptr;
    DWORD n = 0;
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, der.data(),
                             static_cast<DWORD>(der.size()), CRYPT_DECODE_ALLOC_FLAG, nullptr,
                             &info, &n)) {
      return false;
    }
    imported = CryptImportPublicKeyInfoEx2(X509_ASN_ENCODING, info, 0, nullptr, &key);
    LocalFree(info);
  }
  if (!imported) return false;
  // CNG needs the hash's name to rebuild the identifier that PKCS#1 v1.5 padding places before the
  // digest.
  BCRYPT_PKCS1_PADDING_INFO padding{BCRYPT_SHA256_ALGORITHM};
  // A signature that does not match gives a nonzero status, which becomes false.
  const bool ok = BCryptVerifySignature(key, &padding, u(digest), len(digest), u(signature),
                                        len(signature), BCRYPT_PAD_PKCS1) == 0;
  BCryptDestroyKey(key);
  return ok;
}

}  // namespace testing_pki
