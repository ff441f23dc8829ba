#include "crypto/keystore/temp_home.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>

namespace keystore_test {
namespace {

std::optional<std::string> get_env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

void put_env(const char* name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

}  // namespace

TempHome::TempHome(bool make_parent)
    : old_home_(get_env("HOME")), old_config_(get_env("XDG_CONFIG_HOME")) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "mevhelp-keystore-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  std::filesystem::create_directories(root_ / "home");
  std::filesystem::create_directories(config());
  if (make_parent) std::filesystem::create_directories(config() / "Zolta Connect");
  put_env("HOME", (root_ / "home").string());
  put_env("XDG_CONFIG_HOME", config().string());
}

TempHome::~TempHome() {
  put_env("HOME", old_home_);
  put_env("XDG_CONFIG_HOME", old_config_);
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void TempHome::set_env(const char* name, const std::optional<std::string>& value) {
  put_env(name, value);
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string list_tree(const std::filesystem::path& folder) {
  std::set<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    entries.insert(std::filesystem::relative(entry.path(), folder).string());
  }
  std::ostringstream out;
  for (const std::string& e : entries) out << e << "\n";
  return out.str();
}

}  // namespace keystore_test
