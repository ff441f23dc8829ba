/*
 * Checks FileUtils in two settings: a plain FileUtilsImpl working on a real temporary folder, and
 * a derived class whose set of existing files and separator are chosen by the test. Calls go
 * through a FileUtils reference, so the tests use what the interface offers. The real-folder tests
 * judge the returned names against files written beforehand. The scripted tests also read the list
 * of paths the implementation asked about, which fixes the order and spelling of the lookups and
 * not just their outcome.
 */
#include "mevhelp/platform/file_utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "support/temp_folder.h"

namespace {

using PlatformUtils::FileUtils;
using PlatformUtils::FileUtilsImpl;

// --- Splitting and the separator ---

// The system's separator splits a path ('\' on Windows, '/' elsewhere); the other one splits
// only a path that holds none of the system's.
#if defined(_WIN32)
const std::string kSeparator = "\\";
#else
const std::string kSeparator = "/";
#endif

// One path and the file name expected from it. The name field holds the result where '/' is the
// system's separator; windows_name replaces it where '\' is, and is left out when both systems
// agree.
struct NameCase {
  std::string path;
  std::string name;
  std::optional<std::string> windows_name = {};  // where the system's separator decides
  friend std::ostream& operator<<(std::ostream& out, const NameCase& c) {
    return out << "'" << c.path << "'";
  }
};

class FileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameTest, TakesThePartAfterTheLastSeparator) {
  FileUtilsImpl impl;
  FileUtils& files = impl;
  const NameCase& c = GetParam();
  // For "a/b\c" this expects "b\c" where '/' is the separator, and "c" from windows_name on
  // Windows. value_or falls back to the common name for the rows that give only one.
  EXPECT_EQ(files.getFileName(c.path),
            kSeparator == "/" ? c.name : c.windows_name.value_or(c.name));
}

// A path that ends in a separator has an empty name, and so has the empty path.
// "C:\docs\report.txt" splits at '\' on either system, because it holds no '/' that would take
// precedence.
INSTANTIATE_TEST_SUITE_P(
    Paths, FileNameTest,
    ::testing::Values(NameCase{"/home/ann/report.txt", "report.txt"},
                      NameCase{"docs/report.txt", "report.txt"},
                      NameCase{"report.txt", "report.txt"}, NameCase{"/home/ann/", ""},
                      NameCase{"C:\\docs\\report.txt", "report.txt"}, NameCase{"C:\\docs\\", ""},
                      NameCase{"a/b\\c", "b\\c", "c"}, NameCase{"a\\b/c", "c", "b/c"},
                      NameCase{"/report.txt", "report.txt"}, NameCase{"", ""}));

// Copy construction and copy assignment both run before the separator is read, so the answer comes
// from an object that has been through both.
TEST(FileUtilsTest, SeparatorIsTheSystemsAndObjectsCopy) {
  FileUtilsImpl impl;
  FileUtilsImpl copy(impl);
  copy = impl;
  FileUtils& files = copy;
  EXPECT_EQ(files.getFileSeparator(), kSeparator);
}

// --- Existence and unique names in a real folder ---

const std::string kNonAscii = "r\xC3\xA9sum\xC3\xA9 \xE6\x97\xA5.txt";  // "résumé 日.txt"

// Gives each test its own folder and implementation object, so files written by one test cannot
// change the numbering seen by another. files_ is bound to impl_, which is therefore declared
// before it.
class UniqueNameTest : public ::testing::Test {
 protected:
  // Creates empty files, since only their names matter here.
  void present(const std::vector<std::string>& names) {
    for (const std::string& name : names) folder_.write(name, "");
  }
  testing_bin::TempFolder folder_;
  FileUtilsImpl impl_;
  FileUtils& files_ = impl_;
};

TEST_F(UniqueNameTest, CheckFileExistsSeesFilesAndFolders) {
  present({"a.txt"});
  // A folder counts as existing too, not just a regular file.
  EXPECT_TRUE(files_.checkFileExists(folder_.str()));
  EXPECT_TRUE(files_.checkFileExists(folder_.file("a.txt")));
  EXPECT_FALSE(files_.checkFileExists(folder_.file("b.txt")));
  EXPECT_FALSE(files_.checkFileExists(""));
  // The path ends at its first NUL.
  EXPECT_TRUE(files_.checkFileExists(folder_.file("a.txt") + std::string("\0zz", 3)));
  // A name that only UTF-16 spells on Windows.
  present({kNonAscii});
  EXPECT_TRUE(files_.checkFileExists(folder_.file(kNonAscii)));
}

// The files created before the call, the name asked for, and the name expected back, without its
// folder.
struct UniqueCase {
  std::vector<std::string> present;
  std::string name;
  std::string expected;
  friend std::ostream& operator<<(std::ostream& out, const UniqueCase& c) {
    return out << "'" << c.name << "' with " << c.present.size() << " present";
  }
};

// Adds a table value to the folder fixture. WithParamInterface is used because UniqueNameTest
// already derives from Test; TestWithParam would bring in a second Test base.
class UniqueNameTableTest : public UniqueNameTest,
                            public ::testing::WithParamInterface<UniqueCase> {};

TEST_P(UniqueNameTableTest, NumbersTheFirstFreeName) {
  const UniqueCase& c = GetParam();
  present(c.present);
  // The same question is asked three ways: folder without a closing separator, folder with one,
  // and one full path. The first two return a bare name, the last returns it with its folder.
  // Since all must agree, a call may not create the file whose name it returns.
  EXPECT_EQ(files_.makeUniqueFileName(folder_.str(), c.name), c.expected);
  EXPECT_EQ(files_.makeUniqueFileName(folder_.str() + kSeparator, c.name), c.expected);
  EXPECT_EQ(files_.makeUniqueFileName(folder_.file(c.name)), folder_.file(c.expected));
}

// The number goes before the last dot, so "archive.tar.gz" becomes "archive.tar(1).gz", ".profile"
// gets it in front, and "README" at the end. The plain name is tried first, so "report(1).txt"
// alone changes nothing. Then the lowest free number wins: with "report.txt" and "report(2).txt"
// present, the gap at 1 is filled.
INSTANTIATE_TEST_SUITE_P(
    Names, UniqueNameTableTest,
    ::testing::Values(UniqueCase{{}, "report.txt", "report.txt"},
                      UniqueCase{{"report.txt"}, "report.txt", "report(1).txt"},
                      UniqueCase{{"report.txt", "report(1).txt"}, "report.txt", "report(2).txt"},
                      UniqueCase{{"report.txt", "report(2).txt"}, "report.txt", "report(1).txt"},
                      UniqueCase{{"report(1).txt"}, "report.txt", "report.txt"},
                      UniqueCase{{"README"}, "README", "README(1)"},
                      UniqueCase{{"archive.tar.gz"}, "archive.tar.gz", "archive.tar(1).gz"},
                      UniqueCase{{".profile"}, ".profile", "(1).profile"},
                      UniqueCase{{"a.", "a(1)."}, "a.", "a(2)."},
                      UniqueCase{
                          {kNonAscii}, kNonAscii, "r\xC3\xA9sum\xC3\xA9 \xE6\x97\xA5(1).txt"}));

TEST_F(UniqueNameTest, CountsPastNine) {
  std::vector<std::string> names = {"n.txt"};
  // Together with n.txt this occupies n(1) to n(10), so the search has to pass from one digit to
  // two before it finds 11 free.
  for (int i = 1; i <= 10; ++i) names.push_back("n(" + std::to_string(i) + ").txt");
  present(names);
  EXPECT_EQ(files_.makeUniqueFileName(folder_.str(), "n.txt"), "n(11).txt");
}

// --- A derived class changes the existence test and the separator through their slots ---

class ScriptedFileUtils : public FileUtilsImpl {
 public:
  // Matched as exact text, so entries must be spelled just as the implementation joins folder,
  // separator and name.
  std::set<std::string> existing;
  // Keeps each lookup in call order, repeats included.
  std::vector<std::string> asked;
  // Starts as "/" on every system, so the expected paths do not depend on where the test runs.
  std::string separator = "/";

  std::string getFileSeparator() override { return separator; }

 private:
  // Private here, yet still reached from the base class, because a virtual call does not check the
  // access of the override.
  bool fileExistsOnDisk(const std::string& path) override {
    // Recorded before the lookup, so a path that turns out not to exist is listed as well.
    asked.push_back(path);
    return existing.count(path) != 0;
  }
};

TEST(DerivedFileUtilsTest, OverridesAreHonouredByEveryOperation) {
  ScriptedFileUtils scripted;
  FileUtils& files = scripted;
  scripted.existing = {"/docs/a.txt", "/docs/a(1).txt"};

  EXPECT_TRUE(files.checkFileExists("/docs/a.txt"));
  EXPECT_EQ(files.makeUniqueFileName("/docs", "a.txt"), "a(2).txt");
  EXPECT_EQ(files.makeUniqueFileName("/docs/a.txt"), "/docs/a(2).txt");
  // One lookup comes from checkFileExists, then three from each makeUniqueFileName call: the plain
  // name, (1) and (2). The search stops at the first free name, and the second call starts again
  // from the plain one, so no answer is remembered between calls.
  EXPECT_EQ(scripted.asked, (std::vector<std::string>{
                                "/docs/a.txt", "/docs/a.txt", "/docs/a(1).txt", "/docs/a(2).txt",
                                "/docs/a.txt", "/docs/a(1).txt", "/docs/a(2).txt"}));
}

// The interface cannot be destroyed through its own pointer; the implementation, which callers
// may derive from, destroys a derived object whole.
static_assert(!std::is_destructible_v<FileUtils>);
static_assert(std::has_virtual_destructor_v<FileUtilsImpl>);
static_assert(std::is_copy_constructible_v<FileUtilsImpl> &&
              std::is_copy_assignable_v<FileUtilsImpl>);

// The counter lives outside the object, so it can still be read after the delete. It reaches 1
// only if deleting through the FileUtilsImpl pointer runs the destructor of Counted.
TEST(DerivedFileUtilsTest, IsDestroyedWholeThroughTheImplementation) {
  struct Counted : ScriptedFileUtils {
    explicit Counted(int* destroyed) : destroyed_(destroyed) {}
    ~Counted() override { ++*destroyed_; }
    int* destroyed_;
  };
  int destroyed = 0;
  std::unique_ptr<FileUtilsImpl> owned = std::make_unique<Counted>(&destroyed);
  owned.reset();
  EXPECT_EQ(destroyed, 1);
}

// A separator, a folder and a name, with the joined path that the implementation is expected to
// look up first.
struct AskedCase {
  std::string separator;
  std::string folder;
  std::string name;
  std::string first_asked;
  friend std::ostream& operator<<(std::ostream& out, const AskedCase& c) {
    return out << "'" << c.folder << "' + '" << c.name << "'";
  }
};

class AskedPathTest : public ::testing::TestWithParam<AskedCase> {};

// Nothing exists in the scripted set, so the first candidate is free: the name comes back
// unchanged after a single lookup, and that lookup shows how folder and name were joined.
TEST_P(AskedPathTest, ChecksTheNameInTheFolder) {
  const AskedCase& c = GetParam();
  ScriptedFileUtils scripted;
  scripted.separator = c.separator;
  FileUtils& files = scripted;
  EXPECT_EQ(files.makeUniqueFileName(c.folder, c.name), c.name);
  // ASSERT ends the test here when the count is wrong; reading asked[0] from an empty list would
  // be undefined.
  ASSERT_EQ(scripted.asked.size(), 1u);
  EXPECT_EQ(scripted.asked[0], c.first_asked);
}

// A separator is added just when the folder does not end in one, so "/docs" and "/docs/" both lead
// to "/docs/a.txt". An empty folder gets none: "a.txt" stays relative and does not become
// "/a.txt".
INSTANTIATE_TEST_SUITE_P(Folders, AskedPathTest,
                         ::testing::Values(AskedCase{"/", "/docs/", "a.txt", "/docs/a.txt"},
                                           AskedCase{"/", "/docs", "a.txt", "/docs/a.txt"},
                                           AskedCase{"/", "", "a.txt", "a.txt"},
                                           // The root stays the root.
                                           AskedCase{"/", "/", "a.txt", "/a.txt"},
                                           AskedCase{"\\", "C:\\docs\\", "r.txt",
                                                     "C:\\docs\\r.txt"},
                                           AskedCase{"\\", "C:\\docs", "r.txt", "C:\\docs\\r.txt"},
                                           AskedCase{"\\", "C:\\", "r.txt", "C:\\r.txt"},
                                           AskedCase{"\\", "\\", "r.txt", "\\r.txt"}));

struct PathCase {
  std::string path;
  std::string result;
  std::string first_asked;
  friend std::ostream& operator<<(std::ostream& out, const PathCase& c) {
    return out << "'" << c.path << "'";
  }
};

class OneArgumentTest : public ::testing::TestWithParam<PathCase> {};

// With no existing files the path should come back under its own name, so any difference between
// path and result is due to splitting it into folder and name and joining the two again.
TEST_P(OneArgumentTest, KeepsTheFolder) {
  ScriptedFileUtils scripted;
  FileUtils& files = scripted;
  EXPECT_EQ(files.makeUniqueFileName(GetParam().path), GetParam().result);
  ASSERT_FALSE(scripted.asked.empty());
  EXPECT_EQ(scripted.asked[0], GetParam().first_asked);
}

INSTANTIATE_TEST_SUITE_P(Paths, OneArgumentTest,
                         ::testing::Values(PathCase{"/docs/a.txt", "/docs/a.txt", "/docs/a.txt"},
                                           PathCase{"a.txt", "a.txt", "a.txt"},
                                           PathCase{"/a.txt", "/a.txt", "/a.txt"},
                                           // '\' splits only a path without '/', and the
                                           // folder is joined again with the separator.
                                           PathCase{"docs\\a.txt", "docs/a.txt", "docs/a.txt"}));

}  // namespace
