// The names an X.509 certificate carries, read from their DER forms: the subject's CN and
// emailAddress, and the subjectAltName's DNS names and e-mail addresses.
//
// Read here rather than through crypt32's decoders, which give the text up to the first NUL
// (so "alice\0.evil.example" would pass as "alice") and, under Wine, add a NUL to UTF8String
// values.
#ifndef KRCRYPTO_SRC_WIN_X509_NAMES_H_
#define KRCRYPTO_SRC_WIN_X509_NAMES_H_

#include <optional>
#include <string>
#include <string_view>

#include "der.h"

namespace krcrypto {

// The text of an ASN.1 string (UTF8String, PrintableString, IA5String, VisibleString,
// T61String read as Latin-1, BMPString, UniversalString) as UTF-8; nullopt for other types.
std::optional<std::string> string_text(unsigned char tag, der::View content);

// Whether the Name (DER) has a CN or emailAddress equal to `name` ignoring ASCII case.
bool subject_names(der::View name_der, std::string_view name);
// Whether the GeneralNames (DER, the subjectAltName's value) has a dNSName or rfc822Name
// equal to `name` ignoring ASCII case.
bool alt_names(der::View general_names, std::string_view name);

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_WIN_X509_NAMES_H_
