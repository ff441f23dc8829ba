// Reading and writing PEM keys, certificates and requests.
//
// Readers take a text whole or not at all: every block that a "-----BEGIN " line opens must be
// complete and Base64, and every block of the kind asked for must parse, so a damaged or
// truncated later block is never passed over on the strength of the first. Blocks of other
// kinds (a certificate after a key) and explanatory text between blocks are allowed. Readers
// never prompt for a pass phrase: an encrypted key does not parse.
#ifndef KRCRYPTO_SRC_PEM_H_
#define KRCRYPTO_SRC_PEM_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base64.h"
#include "ossl.h"

namespace krcrypto {

// The text's first private key, public key ("PUBLIC KEY") or certificate request; null when
// there is none or the text is not read.
PkeyPtr read_private_key(std::string_view pem);
PkeyPtr read_public_key(std::string_view pem);
X509ReqPtr read_request(std::string_view pem);
// Every certificate in the text, in order; empty when there is none or the text is not read.
std::vector<X509Ptr> read_certificates(std::string_view pem);

// PEM texts (private keys as unencrypted PKCS#8). Empty on failure.
SecureBytes write_private_key(EVP_PKEY* key);
std::string write_public_key(EVP_PKEY* key);
std::string write_certificate(X509* cert);
std::string write_request(X509_REQ* req);

// The public key's DER form (SubjectPublicKeyInfo); empty on failure.
std::vector<unsigned char> public_key_der(EVP_PKEY* key);

// Whether the text (possibly null) is empty.
inline bool is_empty(const char* text) { return text == nullptr || *text == '\0'; }

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_PEM_H_
