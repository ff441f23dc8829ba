/*
 * Redirects the application-data folder through environment variables alone; set_env() records the
 * undo step for each change.
 */
#include "support/temp_home.h"

namespace testing_files {

void TempHome::point_app_data_at(const std::filesystem::path& folder) {
  set_env("HOME", (root() / "home").string());
  set_env("XDG_CONFIG_HOME", folder.string());
}

void TempHome::forget_app_data() {
  set_env("XDG_CONFIG_HOME", std::nullopt);
  set_env("HOME", std::nullopt);
}

}  // namespace testing_files
