/*
 * Asks the library for its certificate folder and decides, from the path text alone, whether it
 * lies inside the scope's folder.
 */
#include "cert_folder.h"

#include "mevhelp/keystore.h"

namespace signin {

void CertFolderScope::check(const std::filesystem::path& app_data) {
  const std::string folder = GetCertFolder();
  if (folder.empty()) {
    description_ = "the library tells no certificate folder";
    return;
  }
  const std::filesystem::path cert(std::u8string(folder.begin(), folder.end()));
  const std::filesystem::path inside =
      cert.lexically_normal().lexically_relative(app_data.lexically_normal());
  // Against /tmp/a, /tmp/a/x gives "x" and is inside; /tmp/ab gives "../ab" and is not. Paths
  // without a common root give an empty result.
  isolated_ = !inside.empty() && *inside.begin() != "..";
  description_ = folder;
}

}  // namespace signin
