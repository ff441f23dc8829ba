// A temporary user folder for key store tests: HOME and XDG_CONFIG_HOME point into a fresh
// temporary folder for the test's lifetime, so the real user's files are never touched.
//
//   TempHome home;                         // <tmp>/home, <tmp>/config/Zolta Connect
//   home.cert_folder();                    // "<tmp>/config/Zolta Connect/cert/"
#ifndef MEVHELP_TESTS_KEYSTORE_TEMP_HOME_H_
#define MEVHELP_TESTS_KEYSTORE_TEMP_HOME_H_

#include <filesystem>
#include <optional>
#include <string>

namespace keystore_test {

class TempHome {
 public:
  // `make_parent`: whether the certificate folder's parent ("Zolta Connect") exists.
  explicit TempHome(bool make_parent = true);
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;
  ~TempHome();

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path config() const { return root_ / "config"; }
  // The folder that GetCertFolder should name, with its trailing "/".
  std::string cert_folder() const { return (config() / "Zolta Connect" / "cert").string() + "/"; }
  std::filesystem::path cert_file(const std::string& name) const {
    return config() / "Zolta Connect" / "cert" / name;
  }

  // Sets or (nullopt) removes an environment variable until the TempHome dies.
  void set_env(const char* name, const std::optional<std::string>& value);

 private:
  std::filesystem::path root_;
  std::optional<std::string> old_home_;
  std::optional<std::string> old_config_;
};

// The whole content of a file; nullopt when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);
// Every file and folder under `folder`, relative to it, sorted.
std::string list_tree(const std::filesystem::path& folder);

}  // namespace keystore_test

#endif  // MEVHELP_TESTS_KEYSTORE_TEMP_HOME_H_
