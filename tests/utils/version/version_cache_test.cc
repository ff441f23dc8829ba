/*
 * Checks that VersionCache keeps one text for the library and one for the host program, filling
 * each from two callables: one names the file, the other reads its text. The fixture scripts those
 * callables and counts the reads per path, which is how the tests tell a cached answer from a new
 * read. Further tests call the cache from several threads, join it to the real file reader, and
 * check how library_file_beside builds its path.
 */
#include "utils/version/version_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "support/binary_builders.h"
#include "support/temp_folder.h"
#include "utils/version/file_version.h"

namespace {

using mevhelp::utils::VersionCache;

// A cache over scripted files: `texts` maps a path to the text its next reads give.
class VersionCacheTest : public ::testing::Test {
 protected:
  // The callables use members declared after the cache, so they may run only once the whole
  // fixture is constructed. The first call comes from a test body, by which time they are.
  VersionCache cache_{[this](bool host) { return host ? host_path_ : library_path_; },
                      [this](const std::string& path) {
                        ++reads_[path];
                        // A path with no scripted text gets an empty string from operator[], which
                        // the cache sees as a read that found no version.
                        return texts_[path];
                      }};
  std::string library_path_ = "/app/libmevhelp.so";
  std::string host_path_ = "/app/client";
  std::map<std::string, std::string> texts_;
  std::map<std::string, int> reads_;
};

TEST_F(VersionCacheTest, EachEntryIsReadOnceAndKeptApart) {
  texts_ = {{library_path_, "1.2.3.4"}, {host_path_, "9.8"}};
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(cache_.get(false), "1.2.3.4");
    EXPECT_EQ(cache_.get(true), "9.8");
  }
  // Three rounds ask for each entry three times, but only the first request may reach the reader.
  EXPECT_EQ(reads_[library_path_], 1);
  EXPECT_EQ(reads_[host_path_], 1);

  texts_[library_path_] = "changed";  // a filled entry never changes
  EXPECT_EQ(cache_.get(false), "1.2.3.4");
}

// An empty text is not kept. The first two calls each read and find nothing, the third reads and
// fills the entry, and the fourth is answered from the cache, which makes three reads.
TEST_F(VersionCacheTest, AnEmptyEntryIsRetriedUntilFilled) {
  EXPECT_EQ(cache_.get(false), "");
  EXPECT_EQ(cache_.get(false), "");
  EXPECT_EQ(reads_[library_path_], 2);
  texts_[library_path_] = "2.0";
  EXPECT_EQ(cache_.get(false), "2.0");
  EXPECT_EQ(cache_.get(false), "2.0");
  EXPECT_EQ(reads_[library_path_], 3);
  EXPECT_EQ(reads_[host_path_], 0);
}

TEST_F(VersionCacheTest, NoFileMeansNoRead) {
  library_path_.clear();
  EXPECT_EQ(cache_.get(false), "");
  // The reader adds its path to the map on each call, so an empty map proves it was not called at
  // all, not even with an empty path.
  EXPECT_TRUE(reads_.empty());
}

// Only the comma character is replaced, one for one. Blanks stay, including those at the ends, and
// two commas in a row give two dots.
TEST_F(VersionCacheTest, CommasBecomeDotsAndNothingElseChanges) {
  texts_ = {{library_path_, "11, 7, 0, 12345"}, {host_path_, " 1,,2 "}};
  EXPECT_EQ(cache_.get(false), "11. 7. 0. 12345");
  EXPECT_EQ(cache_.get(true), " 1..2 ");
}

// Eight threads ask at once, the even ones for the host entry and the odd ones for the library
// entry. Both entries name the same file, yet they are filled separately, so exactly two reads are
// expected.
TEST(VersionCacheConcurrencyTest, ConcurrentFirstCallsReadOnce) {
  std::atomic<int> reads{0};
  VersionCache cache([](bool) { return std::string("file"); },
                     [&](const std::string&) {
                       ++reads;
                       // Keeps the first read of an entry busy long enough for the other threads
                       // to arrive while it is still unfilled.
                       std::this_thread::sleep_for(std::chrono::milliseconds(5));
                       return std::string("3,1");
                     });
  std::atomic<bool> go{false};
  std::vector<std::string> results(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      // Each thread writes its own element of a vector that is already at full size, and the
      // elements are read only after the joins, so no lock is needed.
      results[i] = cache.get(i % 2 == 0);
    });
  }
  go = true;
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(reads, 2);  // once per entry
  for (const std::string& r : results) EXPECT_EQ(r, "3.1");
}

// The reader and the cache together: a file that appears later is found then.
TEST(VersionCacheFileTest, AFileThatAppearsLaterIsFound) {
  const testing_bin::TempFolder folder;
  const std::string library = folder.file("libmevhelp.so");
  int reads = 0;
  VersionCache cache([&](bool) { return library; },
                     [&](const std::string& path) {
                       ++reads;
                       return mevhelp::utils::file_version_of_path(path);
                     });
  EXPECT_EQ(cache.get(false), "");
  folder.write("libmevhelp.so",
               testing_bin::pe_file({{{0x0409, 0x04B0}}, {{u"040904b0", u"11, 7, 0, 12345"}}}));
  EXPECT_EQ(cache.get(false), "11. 7. 0. 12345");
  EXPECT_EQ(cache.get(false), "11. 7. 0. 12345");
  // One read found no file and one found the version; the last call was answered from the cache.
  EXPECT_EQ(reads, 2);
}

struct BesideCase {
  std::string program;
  std::string expected;
  // The quotes keep an empty path visible in a failure report.
  friend std::ostream& operator<<(std::ostream& out, const BesideCase& c) {
    return out << "'" << c.program << "'";
  }
};

class LibraryBesideTest : public ::testing::TestWithParam<BesideCase> {};

// The folder is the text up to and including the last separator, and the library's name is added
// to it. A path that ends in a separator therefore still names its own folder, and one without a
// separator gives an empty result.
TEST_P(LibraryBesideTest, NamesTheLibraryInTheProgramsFolder) {
  EXPECT_EQ(mevhelp::utils::library_file_beside(GetParam().program), GetParam().expected);
}

// Each system has its own separator and its own name for the library's file.
#if defined(_WIN32)
INSTANTIATE_TEST_SUITE_P(
    Paths, LibraryBesideTest,
    ::testing::Values(BesideCase{"C:\\zolta\\client.exe", "C:\\zolta\\mevhelp.dll"},
                      BesideCase{"C:\\client.exe", "C:\\mevhelp.dll"},
                      BesideCase{"C:\\zolta\\", "C:\\zolta\\mevhelp.dll"},
                      BesideCase{"client.exe", ""}, BesideCase{"C:/zolta/client.exe", ""},
                      BesideCase{"", ""}));
#else
// "/client" keeps its leading slash as the folder, which gives "/libmevhelp.so".
INSTANTIATE_TEST_SUITE_P(Paths, LibraryBesideTest,
                         ::testing::Values(BesideCase{"/opt/zolta/client",
                                                      "/opt/zolta/libmevhelp.so"},
                                           BesideCase{"/client", "/libmevhelp.so"},
                                           BesideCase{"/opt/zolta/", "/opt/zolta/libmevhelp.so"},
                                           BesideCase{"client", ""}, BesideCase{"", ""}));
#endif

}  // namespace
