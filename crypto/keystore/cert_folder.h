// The certificate folder and the folders above it that SaveKeyStore makes on a fresh account.
#ifndef MEVHELP_CRYPTO_KEYSTORE_CERT_FOLDER_H_
#define MEVHELP_CRYPTO_KEYSTORE_CERT_FOLDER_H_

#include <string>
#include <vector>

namespace mevhelp::crypto {

// The folders from the user's application-data folder down to the certificate folder, top
// first, without trailing separators: the application-data folder (on POSIX the XDG base
// directory), its "Zolta Connect" and that folder's "cert". Empty when the application-data
// folder cannot be told.
std::vector<std::string> cert_folder_levels();

}  // namespace mevhelp::crypto

#endif  // MEVHELP_CRYPTO_KEYSTORE_CERT_FOLDER_H_
