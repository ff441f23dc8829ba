// A temporary user folder: for the TempHome's lifetime the system's roaming application-data
// folder is a fresh folder <tmp>/config, so the real user's files are never touched.
//
//   TempHome home;                         // <tmp>/home, <tmp>/config/Zolta Connect
//   home.cert_folder();                    // "<tmp>/config/Zolta Connect/cert/"
//   TempHome fresh(TempHome::kFreshAccount);   // <tmp>/home alone
//   home.forget_app_data();                // the system names no application-data folder
//
// POSIX reads the folder from XDG_CONFIG_HOME (and HOME), which the TempHome sets for this
// process. Windows reads it from the shell's AppData setting of the current user, which the
// TempHome changes in the registry (under Wine: in the build's own prefix) and restores
// afterwards; the setting is the user's, shared by every program that runs meanwhile, which is
// why each Windows suite holds the build's Wine server alone (mevhelp_wine_tests,
// cmake/WineTesting.cmake). Paths are those of the system, with its separator.
#ifndef MEVHELP_TESTS_SUPPORT_TEMP_HOME_H_
#define MEVHELP_TESTS_SUPPORT_TEMP_HOME_H_

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
  // The folder that GetCertFolder should name (UTF-8), with its trailing separator.
  std::string cert_folder() const;
  std::filesystem::path cert_file(const std::string& name) const {
    return config() / "Zolta Connect" / "cert" / name;
  }

  // Leaves the system without an application-data folder until the TempHome dies: POSIX
  // unsets XDG_CONFIG_HOME and HOME; Windows names a folder that cannot be made, so the shell
  // fails to give one.
  void forget_app_data();

  // Sets or (nullopt) removes an environment variable such as HOME or XDG_CONFIG_HOME; every
  // variable comes back as it was when the TempHome dies.
  void set_env(const char* name, const std::optional<std::string>& value);

 private:
  // Makes the system name `folder` as the user's application-data folder
  // (temp_home_posix.cc, temp_home_win.cc).
  void point_app_data_at(const std::filesystem::path& folder);

  TempFolder root_;
  std::vector<std::function<void()>> restore_;  // run when the TempHome dies, last first
};

}  // namespace testing_files

#endif  // MEVHELP_TESTS_SUPPORT_TEMP_HOME_H_
