#include "support/temp_home.h"

#include <cstdlib>

namespace testing_files {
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

TempHome::TempHome(Start start)
    : old_home_(get_env("HOME")), old_config_(get_env("XDG_CONFIG_HOME")) {
  std::filesystem::create_directories(root() / "home");
  if (start == kAppFolder) std::filesystem::create_directories(config() / "Zolta Connect");
  put_env("HOME", (root() / "home").string());
  put_env("XDG_CONFIG_HOME", config().string());
}

TempHome::~TempHome() {
  put_env("HOME", old_home_);
  put_env("XDG_CONFIG_HOME", old_config_);
}

void TempHome::set_env(const char* name, const std::optional<std::string>& value) {
  put_env(name, value);
}

}  // namespace testing_files
