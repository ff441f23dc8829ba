/*
 * Decides whether a certificate is vouched for by one of the loaded CAs. verify puts the CAs and
 * the given intermediates into a temporary in-memory store and has crypt32 build a chain from it.
 * It then walks the first chain from the certificate upwards until an element is one of the CAs or
 * carries an error that is not tolerated.
 */
#include "trust_store.h"

#include <krcrypto/krcrypto.h>

#include <algorithm>
#include <memory>

namespace krcrypto {
namespace {

// What a chain to one of our own CAs may carry: they are not in the system's root store, the
// chain may end at an intermediate we trust, and nothing is checked for revocation.
// (Time nesting is no longer checked by Windows itself.)
constexpr DWORD kTolerated = CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN |
                             CERT_TRUST_REVOCATION_STATUS_UNKNOWN |
                             CERT_TRUST_IS_OFFLINE_REVOCATION | CERT_TRUST_IS_NOT_TIME_NESTED;

struct StoreClose {
  void operator()(HCERTSTORE s) const { CertCloseStore(s, 0); }
};
struct ChainFree {
  void operator()(PCCERT_CHAIN_CONTEXT c) const { CertFreeCertificateChain(c); }
};

}  // namespace

int TrustStore::verify(const Certificate& cert,
                       const std::vector<Certificate>& intermediates) const {
  if (cas_.empty()) return kKrNoCa;
  // HCERTSTORE is a void pointer, hence unique_ptr<void>. Declared before the chain, the store is
  // closed after the chain is freed.
  std::unique_ptr<void, StoreClose> store(
      CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, CERT_STORE_CREATE_NEW_FLAG, nullptr));
  if (!store) return kKrInternal;
  for (const std::vector<Certificate>* group : {&cas_, &intermediates}) {
    for (const Certificate& c : *group) {
      // With USE_EXISTING a duplicate, such as a CA also sent among the intermediates, is no
      // failure.
      if (!CertAddCertificateContextToStore(store.get(), c.context(), CERT_STORE_ADD_USE_EXISTING,
                                            nullptr)) {
        return kKrInternal;
      }
    }
  }
  CERT_CHAIN_PARA para{};
  para.cbSize = sizeof para;
  PCCERT_CHAIN_CONTEXT raw = nullptr;
  // Success here means only that a chain was built; its faults are in each element's TrustStatus.
  if (!CertGetCertificateChain(
          nullptr, cert.context(), nullptr, store.get(), &para,
          CERT_CHAIN_CACHE_ONLY_URL_RETRIEVAL | CERT_CHAIN_DISABLE_AUTH_ROOT_AUTO_UPDATE, nullptr,
          &raw)) {
    return kKrInternal;
  }
  std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainFree> chain(raw);
  if (chain->cChain == 0) return kKrNotTrusted;
  const CERT_SIMPLE_CHAIN& simple = *chain->rgpChain[0];
  for (DWORD i = 0; i < simple.cElement; ++i) {
    const CERT_CHAIN_ELEMENT& element = *simple.rgpElement[i];
    const DWORD errors = element.TrustStatus.dwErrorStatus & ~kTolerated;
    // Tested first, so an expired element gives kKrNotValidNow even when it has other errors too.
    if ((errors & CERT_TRUST_IS_NOT_TIME_VALID) != 0) return kKrNotValidNow;
    if (errors != 0) return kKrNotTrusted;
    const der::View encoded(element.pCertContext->pbCertEncoded,
                            element.pCertContext->cbCertEncoded);
    // Compares the whole encoding, so another certificate with the CA's subject does not match.
    if (std::ranges::any_of(
            cas_, [&](const Certificate& ca) { return std::ranges::equal(ca.der(), encoded); })) {
      return kKrOk;
    }
  }
  // Needed because the mask lets unknown roots through: a clean chain to a foreign root ends here.
  return kKrNotTrusted;
}

}  // namespace krcrypto
