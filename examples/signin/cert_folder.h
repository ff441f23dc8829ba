// Points the library's certificate folder (GetCertFolder) into a folder of the walk-through's
// own for as long as the object lives, for this process only: the key store that the
// walk-through saves never lands in the user's real folders.
//
// POSIX: XDG_CONFIG_HOME names the folder (the variable comes back as it was at the end).
// Windows: the shell reads the roaming application-data folder from the current user's
// "User Shell Folders" setting; this process's view of the current user's registry is turned
// to a volatile key of its own (RegOverridePredefKey) that holds only that setting, naming
// the folder. The user's own setting is never changed, and the key goes away at the end.
//
// isolated() tells whether GetCertFolder() now lies inside the folder; when it does not, the
// caller must not touch the key store.
#ifndef MEVHELP_EXAMPLES_SIGNIN_CERT_FOLDER_H_
#define MEVHELP_EXAMPLES_SIGNIN_CERT_FOLDER_H_

#include <filesystem>
#include <functional>
#include <string>

namespace signin {

class CertFolderScope {
 public:
  // `app_data` must be an absolute path of a folder that exists.
  explicit CertFolderScope(const std::filesystem::path& app_data);
  ~CertFolderScope() {
    if (restore_) restore_();
  }
  CertFolderScope(const CertFolderScope&) = delete;
  CertFolderScope& operator=(const CertFolderScope&) = delete;

  bool isolated() const { return isolated_; }
  // The certificate folder as the library now tells it (UTF-8), or why there is none.
  const std::string& describe() const { return description_; }

 private:
  void check(const std::filesystem::path& app_data);

  std::function<void()> restore_;
  bool isolated_ = false;
  std::string description_;
};

}  // namespace signin

#endif  // MEVHELP_EXAMPLES_SIGNIN_CERT_FOLDER_H_
