// A temporary user folder: HOME and XDG_CONFIG_HOME point into a fresh TempFolder for the
// TempHome's lifetime, so the real user's files are never touched.
//
//   TempHome home;                         // <tmp>/home, <tmp>/config/Zolta Connect
//   home.cert_folder();                    // "<tmp>/config/Zolta Connect/cert/"
//   TempHome fresh(TempHome::kFreshAccount);   // <tmp>/home alone
#ifndef MEVHELP_TESTS_SUPPORT_TEMP_HOME_H_
#define MEVHELP_TESTS_SUPPORT_TEMP_HOME_H_

#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace testing_files {

class TempHome {
 public:
  // What exists at the start besides the home folder: the configuration folder with its
  // "Zolta Connect" (the certificate folder's parent), or nothing, as on a fresh account.
  enum Start { kAppFolder, kFreshAccount };
  explicit TempHome(Start start = kAppFolder);
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;
  ~TempHome();

  const std::filesystem::path& root() const { return root_.path(); }
  std::filesystem::path config() const { return root() / "config"; }
  // The folder that GetCertFolder should name, with its trailing "/".
  std::string cert_folder() const { return (config() / "Zolta Connect" / "cert").string() + "/"; }
  std::filesystem::path cert_file(const std::string& name) const {
    return config() / "Zolta Connect" / "cert" / name;
  }

  // Sets or (nullopt) removes HOME or XDG_CONFIG_HOME; both are restored when the TempHome dies.
  void set_env(const char* name, const std::optional<std::string>& value);

 private:
  std::optional<std::string> old_home_;
  std::optional<std::string> old_config_;
  TempFolder root_;
};

}  // namespace testing_files

#endif  // MEVHELP_TESTS_SUPPORT_TEMP_HOME_H_
