#include "crypto/keystore/store_path.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <locale>

#include "mevhelp/keystore.h"

namespace mevhelp::crypto {

std::string store_name(const std::string& name) {
  const std::locale global;
  return boost::algorithm::to_lower_copy(boost::algorithm::trim_copy(name, global), global);
}

bool is_safe_store_name(const std::string& store) {
  // An empty name would make the hidden files ".key" and ".crt".
  if (store.empty() || store == "." || store == "..") return false;
  return store.find_first_of(std::string("\\/:\0", 4)) == std::string::npos;
}

std::optional<std::string> store_file_path(const std::string& name, const char* extension) {
  const std::string store = store_name(name);
  if (!is_safe_store_name(store)) return std::nullopt;
  // Without a certificate folder the bare name would be read from, or written to, the
  // working directory, where anyone may have planted a CA certificate or a key.
  const std::string folder = GetCertFolder();
  if (folder.empty()) return std::nullopt;
  return folder + store + extension;
}

}  // namespace mevhelp::crypto
