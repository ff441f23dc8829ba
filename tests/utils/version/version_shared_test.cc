// The version strings and file utilities as a client module sees them, through libmevhelp.so.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "mevhelp/platform/file_utils.h"
#include "mevhelp/version.h"

namespace {

// This program carries its own FileVersion (see CMakeLists.txt: an ELF note, on Windows a
// version resource); the library's file is not beside it, so the library reports the file it
// was loaded from.
TEST(LumGetVersionTest, ReportsTheLibraryAndTheHostProgram) {
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(LumGetVersion(false), MEVHELP_EXPECTED_FILE_VERSION);
    EXPECT_EQ(LumGetVersion(true), "7. 3. 0. 12");
    EXPECT_EQ(LumGetFullVersionString(), "zvd-" MEVHELP_EXPECTED_FILE_VERSION);
  }
}

class OnlyListedFiles : public PlatformUtils::FileUtilsImpl {
 public:
  std::set<std::string> existing;

 private:
  bool fileExistsOnDisk(const std::string& path) override { return existing.count(path) != 0; }
};

TEST(FileUtilsSharedTest, ADerivedClassIsHonouredThroughTheLibrarysSlots) {
  OnlyListedFiles listed;
  PlatformUtils::FileUtils& files = listed;
  const std::string folder = "nowhere" + files.getFileSeparator();  // the system's separator
  listed.existing = {folder + "report.txt", folder + "report(1).txt"};
  EXPECT_TRUE(files.checkFileExists(folder + "report.txt"));
  EXPECT_EQ(files.makeUniqueFileName(folder, "report.txt"), "report(2).txt");
  EXPECT_EQ(files.makeUniqueFileName(folder + "report.txt"), folder + "report(2).txt");

  PlatformUtils::FileUtilsImpl plain;
  PlatformUtils::FileUtilsImpl copy = plain;
  EXPECT_TRUE(static_cast<PlatformUtils::FileUtils&>(copy).checkFileExists("/"));
}

}  // namespace
