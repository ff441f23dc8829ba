// The user's key store: key and certificate files in a per-user certificate folder, and the
// engine's certificate operations (key pair and request, signing, verification, public key).
//
// A key store named N is the pair of files N.key (key data) and N.crt (certificate data)
// directly in the certificate folder; each holds exactly the bytes that were saved. Store
// names are trimmed of white space at both ends and lower-cased, so " Alice " and "alice"
// name the same store. The CA certificate is the store "ca" (ca.crt only).
//
// Enrolment, with a CA engine registered under id 1 (InitCrypto, lumcrypto.h):
//
//   std::string request, key, certificate;
//   if (CreateReqPrivatePair("alice", "alice@example.com", request, key) == 0 &&
//       SignCertificate(1, request, certificate) == 0 &&
//       SaveKeyStore("alice", "", key, certificate) == 1) {
//     LoadKeyStore("alice", "", key, certificate);   // 1: both files read
//     InitCrypto(2, "alice", key, certificate, ca_pem);
//     VerifyCertificate(2, certificate, std::string("alice"));   // 0: accepted
//   }
//
// Codes are those of lumcrypto.h: 0 for success, the engine's own code, or
// kCryptoNoEngine when no engine is registered under the id. The file functions hold no
// lock: two threads saving the same store at once leave one version or the other of each
// file, never a mix within one file.
#ifndef MEVHELP_KEYSTORE_H_
#define MEVHELP_KEYSTORE_H_

#include <tx/cstring.h>

#include <string>

#include "mevhelp/export.h"

// The certificate folder: the user's roaming application-data folder followed by
// "/Zolta Connect/cert/" (with the platform's separator, always ending in one), or empty when
// the application-data folder cannot be told. Asked anew on every call.
//
// On POSIX the application-data folder is the XDG base directory for configuration:
// $XDG_CONFIG_HOME when it is set to an absolute path (a relative or empty value is ignored,
// as the XDG rules say), otherwise $HOME/.config; with neither there is none. On Windows it is
// the shell's roaming application-data folder.
MEVHELP_API TX::CStringT GetCertFolder();

// Reads the store `storeName` (trimmed and lower-cased): keyData from N.key, certData from
// N.crt. An output whose file could not be read keeps its content. Returns 1 only when both
// files were read in this call and neither was empty, otherwise 0. A name that is empty or
// blank, that holds "\", "/", ":" or a NUL, or that is "." or "..", is refused with 0 before
// any file is touched, and so is every name when there is no certificate folder. Only regular
// files of at most 1 MiB are read: a symbolic link, a FIFO, a device or a folder in a store
// file's place counts as a missing file (and never blocks the call). `reserved` is not used.
MEVHELP_API int LoadKeyStore(const TX::CStringT& storeName, const TX::CStringT& reserved,
                             std::string& keyData, std::string& certData);

// Writes the store `storeName` (named as for LoadKeyStore): creates whichever of the
// application-data folder, its "Zolta Connect" and the certificate folder are missing
// (so the first enrolment on a fresh account works: 0700 on POSIX; on Windows they take the
// access of the user's profile folder above them; folders that exist keep their permissions),
// writes certData to N.crt, then keyData to N.key unless keyData is empty. Each file is
// replaced as a whole and made owner-only. Returns 1 when every file was written, 0
// otherwise: a refused name, no application-data folder, a folder that cannot be made, or a
// failed write; each failure writes one error line (level 8, tagged "/pki/") naming the
// folder or file and the system's error. When the certificate cannot be written the key file
// is left as it was. `reserved` is not used.
MEVHELP_API int SaveKeyStore(const TX::CStringT& storeName, const TX::CStringT& reserved,
                             const std::string& keyData, const std::string& certData);

// Stores a CA certificate given as the Base64 form of a three-line text (header, one body
// line, footer): decodes it (up to its first NUL), re-wraps it with CertInsertLF and saves it
// as the store "ca" (ca.crt, no key file). Returns SaveKeyStore's result: 1 when ca.crt was
// written, 0 when nothing was.
MEVHELP_API int SaveCaCert(const TX::CStringT& caText);

// Re-wraps a three-line certificate text (header, one body line, footer, separated by "\n")
// at 64 characters: the header and "\n", the body in pieces of 64 characters each followed by
// "\n", then the footer with no line end; text after the footer line is dropped. A text of at
// most 64 characters comes back unchanged. The pieces start at 0, 64, 128... while the
// position is below the body's length minus one, so a body of one character (or none) gives
// no piece, and a body whose length is one more than a multiple of 64 loses its last
// character (for a Base64 body only ever a trailing "\r").
//
//   CertInsertLF("-----BEGIN X-----\n" + body100 + "\n-----END X-----\n")
//   // "-----BEGIN X-----\n" + first 64 + "\n" + last 36 + "\n-----END X-----"
MEVHELP_API std::string CertInsertLF(const std::string& pemText);

// Asks krcrypto for a new private key and a certificate request naming `name` (for the
// krcrypto engine `text` is the e-mail address, empty for none). On 0 fills request and
// privateKey (each only when the engine gave it); otherwise logs
// "CreateReqPrivatePair return <code>" and returns the code, the outputs unchanged.
MEVHELP_API int CreateReqPrivatePair(const TX::CStringT& name, const std::string& text,
                                     std::string& request, std::string& privateKey);

// Has the engine of `cryptoId` sign `request` and fills certificate on success. The serial
// number is drawn from the process-wide pseudo-random generator (std::rand) after seeding it
// (std::srand) with get_tickcount(), so two calls in the same millisecond pass the same serial.
// Returns kCryptoNoEngine without logging when there is no engine; when the engine fails, or
// succeeds without a certificate, logs "SignCertificate return <code>" and returns the code
// (certificate unchanged).
MEVHELP_API int SignCertificate(int cryptoId, const std::string& request, std::string& certificate);

// Has the engine of `cryptoId` verify `certificate`; for the krcrypto engine a non-empty
// `text` is the name that the certificate must carry. 0 = accepted; any other code (also
// kCryptoNoEngine) is logged as "VerifyCertificate return <code>" and returned.
MEVHELP_API int VerifyCertificate(int cryptoId, const std::string& certificate,
                                  const std::string& text);
MEVHELP_API int VerifyCertificate(int cryptoId, const std::string& certificate,
                                  const TX::CStringT& text);

// Reads the public key of the engine of `cryptoId` (at most 1024 bytes) and its second text
// (at most 260 bytes; for the krcrypto engine the lower-case hex SHA-256 of the key's DER
// form). Returns kCryptoNoEngine without logging when there is no engine; an engine failure
// gives the assertion report on "ret == 0" and its code, the outputs unchanged.
MEVHELP_API int GetPubKey(int cryptoId, std::string& publicKey, std::string& detail);

#endif  // MEVHELP_KEYSTORE_H_
