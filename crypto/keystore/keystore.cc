// The key store files: LoadKeyStore, SaveKeyStore and SaveCaCert.
#include "mevhelp/keystore.h"

#include <krcrypto/krcrypto.h>

#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "crypto/engine_output.h"
#include "crypto/keystore/store_path.h"
#include "mevhelp/base64.h"
#include "port/port.h"

namespace {

using mevhelp::crypto::EngineBytes;
using mevhelp::crypto::store_file_path;

// Reads one store file into `out`; true when the file was read. The engine's buffer is
// released with Free once copied (it may hold a private key).
bool read_store_file(const std::string& path, std::string& out) {
  EngineBytes data;
  ReadFromFile(path.c_str(), data.ptr(), data.len());
  if (data.is_null()) return false;
  out = data.bytes();
  return true;
}

// Writes all of `bytes` to `path`; true when the engine reports the file written.
bool write_store_file(const std::string& path, const std::string& bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
  return SaveToFile(reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()), path.c_str()) == 0;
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
  const std::optional<std::string> cert_path = store_file_path(storeName, ".crt");
  const std::optional<std::string> key_path = store_file_path(storeName, ".key");
  if (!cert_path || !key_path) return 0;

  const std::string folder = GetCertFolder();
  if (folder.empty()) return 0;
  if (mevhelp::port::make_folder(folder) == mevhelp::port::MakeFolderResult::kFailed) return 0;

  // The certificate goes first: a store whose certificate could not be written keeps its key.
  if (!write_store_file(*cert_path, certData)) return 0;
  if (keyData.empty()) return 1;
  return write_store_file(*key_path, keyData) ? 1 : 0;
}

int SaveCaCert(const TX::CStringT& caText) {
  const char* text = caText.c_str();
  const std::size_t text_length = std::strlen(text);
  if (text_length > UINT_MAX) return 0;
  // Base64 never decodes to more bytes than it has characters.
  std::vector<unsigned char> decoded(text_length);
  unsigned int length = static_cast<unsigned int>(text_length);
  DecodeBase64(text, decoded.data(), length);
  const std::string certificate(reinterpret_cast<const char*>(decoded.data()), length);
  return SaveKeyStore("ca", "", "", CertInsertLF(certificate));
}
