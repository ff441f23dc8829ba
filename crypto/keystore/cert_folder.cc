/*
 * Builds the certificate folder's path as a list of nested levels, from which GetCertFolder takes
 * the deepest and adds a separator, so that callers can append a file name directly.
 */
#include "crypto/keystore/cert_folder.h"

#include "mevhelp/keystore.h"
#include "port/port.h"

namespace mevhelp::crypto {

std::vector<std::string> cert_folder_levels() {
  const std::string app_data = port::roaming_app_data_folder();
  if (app_data.empty()) return {};
  const std::string separator = port::path_separator();
  const std::string app_folder = app_data + separator + "Zolta Connect";
  return {app_data, app_folder, app_folder + separator + "cert"};
}

}  // namespace mevhelp::crypto

TX::CStringT GetCertFolder() {
  const std::vector<std::string> levels = mevhelp::crypto::cert_folder_levels();
  if (levels.empty()) return {};
  return levels.back() + mevhelp::port::path_separator();
}
