// The CA certificates of a PEM file that the caller trusts in place of the system's store
// (SSL_CERT_FILE), and the check of a server's certificate against them.
//
// WinHTTP cannot be given such CAs (under Wine a CA added to a store is still refused), so
// a request that uses them lets WinHTTP ignore only the unknown-root fault and checks the
// server's chain here before anything is sent.
#ifndef MEVHTTP_SRC_WIN_TRUSTED_CAS_H_
#define MEVHTTP_SRC_WIN_TRUSTED_CAS_H_

#include <windows.h>
// wincrypt.h needs windows.h first.
#include <wincrypt.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace mevhttp::detail {

class TrustedCas {
 public:
  // Every certificate of the PEM file at `path` (UTF-8); null when the file cannot be read,
  // holds no certificate, or holds a certificate block that is not whole (no end line, a body
  // that is not Base64, bytes that are no certificate): as with libcurl, the file is taken
  // whole or not at all.
  static std::shared_ptr<const TrustedCas> load(const std::string& path);
  ~TrustedCas();
  TrustedCas(const TrustedCas&) = delete;
  TrustedCas& operator=(const TrustedCas&) = delete;

  // True only when `server` chains to one of these CAs with no fault but the untrusted root,
  // every issuer in the chain is a CA, the certificate is fit for server authentication and
  // valid now, and it names `host`.
  bool verify(PCCERT_CONTEXT server, const std::wstring& host) const;

 private:
  TrustedCas() = default;
  bool is_trusted_root(PCCERT_CONTEXT cert) const;

  HCERTSTORE store_ = nullptr;
  std::vector<std::string> encoded_;  // each CA's DER form, for comparing by bytes
};

// The CAs of the file last asked for, read again when the file changed.
class TrustedCasCache {
 public:
  std::shared_ptr<const TrustedCas> get(const std::string& path);

 private:
  std::mutex mutex_;
  std::string path_;
  std::uint64_t stamp_ = 0;  // the file's write time and size, mixed
  std::shared_ptr<const TrustedCas> cas_;
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_WIN_TRUSTED_CAS_H_
