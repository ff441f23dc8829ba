// The key store files: LoadKeyStore, SaveKeyStore and SaveCaCert.
#include "mevhelp/keystore.h"

#include <krcrypto/krcrypto.h>

#include <optional>
#include <string>
#include <vector>

#include "crypto/byte_strings.h"
#include "crypto/engine_output.h"
#include "crypto/keystore/cert_folder.h"
#include "crypto/keystore/store_path.h"
#include "mevhelp/mevtrace.h"
#include "port/port.h"

namespace {

using mevhelp::crypto::EngineBytes;
using mevhelp::crypto::store_file_path;

constexpr char kLogFile[] = "lumcrypto";

// Reads one store file into `out`; true when the file was read. The engine's buffer is
// released with Free once copied (it may hold a private key).
bool read_store_file(const std::string& path, std::string& out) {
  EngineBytes data;
  ReadFromFile(path.c_str(), data.ptr(), data.len());
  if (data.is_null()) return false;
  out = data.bytes();
  return true;
}

// A failed save: one error line tagged "/pki/", in the manner of the crypto result lines.
void report_save_failure(const std::string& text, int line = __builtin_LINE()) {
  mevhelp::logstream<char> out(kLogFile, line, "SaveKeyStore", mevhelp::kLogError, "/pki/");
  out << "SaveKeyStore " << text;
}

// Makes the certificate folder and every missing folder above it down from the
// application-data folder (the XDG base directory on POSIX, which a fresh account may lack),
// each owner-only; folders that exist are left as they are. True when all of them exist.
bool make_cert_folder() {
  const std::vector<std::string> levels = mevhelp::crypto::cert_folder_levels();
  if (levels.empty()) {
    report_save_failure("found no application-data folder");
    return false;
  }
  for (const std::string& folder : levels) {
    if (mevhelp::port::make_folder(folder) == mevhelp::port::MakeFolderResult::kFailed) {
      report_save_failure("cannot create the folder " + folder + ": " +
                          mevhelp::port::last_system_error());
      return false;
    }
  }
  return true;
}

// Writes all of `bytes` to `path`; true when the engine reports the file written.
bool write_store_file(const std::string& path, const std::string& bytes) {
  const std::optional<int> length = mevhelp::crypto::engine_size(bytes.size());
  if (!length) {
    report_save_failure("cannot write " + path + ": " + std::to_string(bytes.size()) +
                        " bytes are more than a store file takes");
    return false;
  }
  if (SaveToFile(reinterpret_cast<const unsigned char*>(bytes.data()), *length, path.c_str()) !=
      0) {
    report_save_failure("cannot write " + path + ": " + mevhelp::port::last_system_error());
    return false;
  }
  return true;
}

}  // namespace

int LoadKeyStore(const TX::CStringT& storeName, const TX::CStringT& /*reserved*/,
                 std::string& keyData, std::string& certData) {
  const std::optional<std::string> key_path = store_file_path(storeName, ".key");
  const std::optional<std::string> cert_path = store_file_path(storeName, ".crt");
  if (!key_path || !cert_path) return 0;
  const bool key_read = read_store_file(*key_path, keyData);
  const bool cert_read = read_store_file(*cert_path, certData);
  return key_read && cert_read && !keyData.empty() && !certData.empty() ? 1 : 0;
}

int SaveKeyStore(const TX::CStringT& storeName, const TX::CStringT& /*reserved*/,
                 const std::string& keyData, const std::string& certData) {
  const std::string store = mevhelp::crypto::store_name(storeName);
  if (!mevhelp::crypto::is_safe_store_name(store)) {
    // The name is not repeated: it is the caller's text, and may hold line ends or NULs.
    report_save_failure(
        "refused a store name that is blank, \".\" or \"..\", or holds \\, /, : or NUL");
    return 0;
  }
  if (!make_cert_folder()) return 0;
  const std::string folder = GetCertFolder();

  // The certificate goes first: a store whose certificate could not be written keeps its key.
  if (!write_store_file(folder + store + ".crt", certData)) return 0;
  if (keyData.empty()) return 1;
  return write_store_file(folder + store + ".key", keyData) ? 1 : 0;
}

int SaveCaCert(const TX::CStringT& caText) {
  return SaveKeyStore("ca", "", "", CertInsertLF(mevhelp::crypto::bytes_of_base64(caText)));
}
