// Store names and the paths of the store files in the certificate folder.
#ifndef MEVHELP_CRYPTO_STORE_PATH_H_
#define MEVHELP_CRYPTO_STORE_PATH_H_

#include <optional>
#include <string>

namespace mevhelp::crypto {

// The store name of `name`: white space removed at both ends and every character
// lower-cased, both with the process's global locale.
std::string store_name(const std::string& name);

// True when `store` may name files: it is not empty, "." or "..", and holds no "\", "/", ":"
// or NUL, so a store path never leaves the certificate folder nor names a hidden file.
bool is_safe_store_name(const std::string& store);

// The path of a store file: the certificate folder (asked anew), the store name of `name`
// and `extension` (".key", ".crt"). Nothing when the name is refused or there is no
// certificate folder.
std::optional<std::string> store_file_path(const std::string& name, const char* extension);

}  // namespace mevhelp::crypto

#endif  // MEVHELP_CRYPTO_STORE_PATH_H_
