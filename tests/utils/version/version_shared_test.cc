// The version strings and file utilities as a client module sees them, through libmevhelp.so.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "mevhelp/platform/file_utils.h"
#include "mevhelp/version.h"

namespace {

// This program carries its own FileVersion note (see CMakeLists.txt); the library's file is
// not beside it, so the library reports the file it was loaded from.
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
  listed.existing = {"/nowhere/report.txt", "/nowhere/report(1).txt"};
  PlatformUtils::FileUtils& files = listed;
  EXPECT_TRUE(files.checkFileExists("/nowhere/report.txt"));
  EXPECT_EQ(files.makeUniqueFileName("/nowhere/", "report.txt"), "report(2).txt");
  EXPECT_EQ(files.makeUniqueFileName("/nowhere/report.txt"), "/nowhere/report(2).txt");

  PlatformUtils::FileUtilsImpl plain;
  PlatformUtils::FileUtilsImpl copy = plain;
  EXPECT_TRUE(static_cast<PlatformUtils::FileUtils&>(copy).checkFileExists("/"));
}

}  // namespace
