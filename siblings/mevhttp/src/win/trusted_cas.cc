#include "trusted_cas.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "wide_text.h"

namespace mevhttp::detail {
namespace {

constexpr std::size_t kMaxFileSize = 16u << 20;

bool read_file(const std::string& path, std::string* bytes) {
  HANDLE file = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= static_cast<LONGLONG>(kMaxFileSize);
  if (ok) {
    bytes->resize(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    ok = bytes->empty() ||
         (ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr) &&
          read == bytes->size());
  }
  CloseHandle(file);
  return ok;
}

std::uint64_t file_stamp(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data)) return 0;
  const std::uint64_t time = (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                             data.ftLastWriteTime.dwLowDateTime;
  const std::uint64_t size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  return time ^ (size * 0x9E3779B97F4A7C15ull);
}

// Whether a block's body is Base64 to the letter: alphabet characters in groups of four, with
// '=' only as the last one or two, and line breaks or blanks between them.
// CryptStringToBinaryA alone would skip any other character without a word.
bool strict_base64(std::string_view body) {
  std::size_t count = 0;
  std::size_t padding = 0;
  for (const char c : body) {
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (c == '=') {
      if (++padding > 2) return false;
    } else if (!alphabet || padding > 0) {
      return false;
    }
    ++count;
  }
  return count > 0 && count % 4 == 0;
}

// The DER bytes of each "CERTIFICATE" block of a PEM text; nothing when a block is not whole
// (no end line, or a body that is not Base64), since a CA file is taken whole or not at all.
std::optional<std::vector<std::string>> pem_certificates(std::string_view text) {
  static constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
  static constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
  std::vector<std::string> out;
  for (std::size_t at = text.find(kBegin); at != std::string_view::npos;
       at = text.find(kBegin, at)) {
    const std::size_t from = at + kBegin.size();
    const std::size_t to = text.find(kEnd, from);
    if (to == std::string_view::npos) return std::nullopt;
    const std::string_view base64 = text.substr(from, to - from);
    if (!strict_base64(base64)) return std::nullopt;
    DWORD size = 0;
    if (!CryptStringToBinaryA(base64.data(), static_cast<DWORD>(base64.size()), CRYPT_STRING_BASE64,
                              nullptr, &size, nullptr, nullptr)) {
      return std::nullopt;
    }
    std::string der(size, '\0');
    if (!CryptStringToBinaryA(base64.data(), static_cast<DWORD>(base64.size()), CRYPT_STRING_BASE64,
                              reinterpret_cast<BYTE*>(der.data()), &size, nullptr, nullptr)) {
      return std::nullopt;
    }
    der.resize(size);
    out.push_back(std::move(der));
    at = to + kEnd.size();
  }
  return out;
}

// Whether the certificate may issue others. `required`: it must say so in a basic-constraints
// extension; else a certificate without the extension (an old v1 root) passes too.
bool may_issue(PCCERT_CONTEXT cert, bool required) {
  const CERT_INFO* info = cert->pCertInfo;
  PCERT_EXTENSION ext =
      CertFindExtension(szOID_BASIC_CONSTRAINTS2, info->cExtension, info->rgExtension);
  if (ext == nullptr) return !required && info->dwVersion == CERT_V1;
  CERT_BASIC_CONSTRAINTS2_INFO* constraints = nullptr;
  DWORD size = 0;
  if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_BASIC_CONSTRAINTS2, ext->Value.pbData,
                           ext->Value.cbData, CRYPT_DECODE_ALLOC_FLAG, nullptr, &constraints,
                           &size)) {
    return false;
  }
  const bool ca = constraints->fCA != FALSE;
  LocalFree(constraints);
  return ca;
}

}  // namespace

std::shared_ptr<const TrustedCas> TrustedCas::load(const std::string& path) {
  std::string text;
  if (path.empty() || !read_file(path, &text)) return nullptr;
  std::shared_ptr<TrustedCas> cas(new TrustedCas);
  cas->store_ = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  if (cas->store_ == nullptr) return nullptr;
  std::optional<std::vector<std::string>> certificates = pem_certificates(text);
  if (!certificates) return nullptr;
  for (std::string& der : *certificates) {
    if (!CertAddEncodedCertificateToStore(
            cas->store_, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
            static_cast<DWORD>(der.size()), CERT_STORE_ADD_ALWAYS, nullptr)) {
      return nullptr;  // a block that is no certificate
    }
    cas->encoded_.push_back(std::move(der));
  }
  if (cas->encoded_.empty()) return nullptr;
  return cas;
}

TrustedCas::~TrustedCas() {
  if (store_ != nullptr) CertCloseStore(store_, 0);
}

bool TrustedCas::is_trusted_root(PCCERT_CONTEXT cert) const {
  for (const std::string& der : encoded_) {
    if (der.size() == cert->cbCertEncoded &&
        std::memcmp(der.data(), cert->pbCertEncoded, der.size()) == 0) {
      return true;
    }
  }
  return false;
}

bool TrustedCas::verify(PCCERT_CONTEXT server, const std::wstring& host) const {
  if (server == nullptr) return false;
  // The engine looks for issuers among these CAs and the certificates the server sent.
  HCERTSTORE extra = CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr);
  if (extra == nullptr) return false;
  CertAddStoreToCollection(extra, store_, 0, 0);
  if (server->hCertStore != nullptr) CertAddStoreToCollection(extra, server->hCertStore, 0, 0);
  char server_auth[] = szOID_PKIX_KP_SERVER_AUTH;
  LPSTR usages[] = {server_auth};
  CERT_CHAIN_PARA para{};
  para.cbSize = sizeof para;
  para.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
  para.RequestedUsage.Usage.cUsageIdentifier = 1;
  para.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
  PCCERT_CHAIN_CONTEXT chain = nullptr;
  const BOOL built =
      CertGetCertificateChain(nullptr, server, nullptr, extra, &para, 0, nullptr, &chain);
  CertCloseStore(extra, 0);
  if (!built || chain == nullptr) return false;

  bool ok = chain->cChain >= 1 && chain->rgpChain[0]->cElement >= 1 &&
            (chain->TrustStatus.dwErrorStatus & ~DWORD{CERT_TRUST_IS_UNTRUSTED_ROOT}) == 0;
  if (ok) {
    const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
    const DWORD n = simple->cElement;
    ok = is_trusted_root(simple->rgpElement[n - 1]->pCertContext);
    // Wine's chain engine does not refuse an issuer that is no CA: check each one here.
    for (DWORD i = 1; ok && i < n; ++i) {
      ok = may_issue(simple->rgpElement[i]->pCertContext, i + 1 < n);
    }
  }
  if (ok) {
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.fdwChecks = 0x00000100;  // SECURITY_FLAG_IGNORE_UNKNOWN_CA: the root was checked above
    ssl.pwszServerName = const_cast<wchar_t*>(host.c_str());
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof status;
    ok = CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status) &&
         status.dwError == 0;
  }
  CertFreeCertificateChain(chain);
  return ok;
}

std::shared_ptr<const TrustedCas> TrustedCasCache::get(const std::string& path) {
  const std::uint64_t stamp = file_stamp(path);
  std::lock_guard lock(mutex_);
  if (path != path_ || stamp != stamp_ || !cas_) {
    path_ = path;
    stamp_ = stamp;
    cas_ = TrustedCas::load(path);
  }
  return cas_;
}

}  // namespace mevhttp::detail
