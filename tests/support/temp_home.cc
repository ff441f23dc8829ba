/*
 * Lays out the temporary user folders and collects undo steps, which the destructor runs.
 */
#include "support/temp_home.h"

#include <memory>

#include "support/environment.h"

namespace testing_files {

TempHome::TempHome(Start start) {
  std::filesystem::create_directories(root() / "home");
  if (start == kAppFolder) std::filesystem::create_directories(config() / "Zolta Connect");
  point_app_data_at(config());
}

TempHome::~TempHome() {
  // Last first: a variable set twice, as by forget_app_data() after the constructor, must end with
  // its earliest saved value.
  for (auto restore = restore_.rbegin(); restore != restore_.rend(); ++restore) (*restore)();
}

std::string TempHome::cert_folder() const {
  return utf8(config() / "Zolta Connect" / "cert") +
         static_cast<char>(std::filesystem::path::preferred_separator);
}

void TempHome::set_env(const char* name, const std::optional<std::string>& value) {
  auto variable = std::make_shared<test_env::ScopedVariable>(name, value);
  // std::function needs a copyable target, so the variable is shared.
  restore_.push_back([variable]() mutable { variable.reset(); });
}

}  // namespace testing_files
