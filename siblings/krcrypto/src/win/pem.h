// PEM texts (RFC 7468): labelled Base64 blocks, read strictly, because a lenient decoder that
// drops characters it does not know would accept damaged keys and certificates.
//
// A text is read whole or not at all: every block that a "-----BEGIN " line opens must be
// complete and Base64, so a damaged or truncated later block is never passed over on the
// strength of the first. Blocks of other kinds and explanatory text between blocks are
// allowed; so are the RFC 1421 headers of an encrypted key ("Proc-Type: ..."), which leave
// that block without DER (an encrypted key does not parse).
#ifndef KRCRYPTO_SRC_WIN_PEM_H_
#define KRCRYPTO_SRC_WIN_PEM_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "der.h"
#include "secure_bytes.h"

namespace krcrypto {

struct PemBlock {
  std::string label;  // "CERTIFICATE", "PRIVATE KEY", ...
  SecureBytes der;
};

// Every block of the text, in order. Text outside the blocks is ignored, as PEM allows.
// nullopt when any block is damaged: a BEGIN line without its END line, an END line of another
// label, or a body that is not Base64.
std::optional<std::vector<PemBlock>> read_pem(std::string_view text);

// The DER of every block whose label `wanted` accepts, in order, when the whole text reads
// (read_pem); nullopt otherwise. Empty when there is no such block.
std::optional<std::vector<SecureBytes>> read_blocks(std::string_view text,
                                                    bool (*wanted)(std::string_view label));

// Whether the text has a "-----BEGIN label-----" line, whether or not the text reads.
bool has_begin_line(std::string_view text, std::string_view label);

// The block as PEM: BEGIN line, the Base64 body in lines of 64, END line, each ending in "\n".
SecureBytes write_pem(std::string_view label, der::View der);
std::string write_public_pem(std::string_view label, der::View der);

// Whether the text (possibly null) is empty.
inline bool is_empty(const char* text) { return text == nullptr || *text == '\0'; }

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_WIN_PEM_H_
