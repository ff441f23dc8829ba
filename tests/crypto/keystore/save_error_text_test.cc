// The system's error that a failed save writes into its line: text and number, read right
// after the failing call, on every system.
#include <gtest/gtest.h>

#include <string>

#include "port/port.h"
#include "support/temp_folder.h"

namespace {

#if defined(_WIN32)
constexpr const char* kNoSuchFolder = " (error 3)";  // ERROR_PATH_NOT_FOUND
#else
constexpr const char* kNoSuchFolder = " (errno 2)";  // ENOENT
#endif

TEST(SaveErrorTextTest, NamesTheErrorOfTheCallThatFailed) {
  const testing_files::TempFolder folder;
  const std::string below_missing =
      folder.file("missing") + mevhelp::port::path_separator() + "cert";
  ASSERT_EQ(mevhelp::port::make_folder(below_missing), mevhelp::port::MakeFolderResult::kFailed);
  const std::string text = mevhelp::port::last_system_error();

  const std::string number = kNoSuchFolder;
  ASSERT_GT(text.size(), number.size());
  EXPECT_EQ(text.substr(text.size() - number.size()), number) << text;
  // One line: the system's own line end is not kept.
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
}

}  // namespace
