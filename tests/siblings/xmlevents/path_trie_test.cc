// Element names against registered names: the word-wise match must give exactly what a
// comparison of the two strings gives, at every length around its word boundaries, and must
// never read into a page that follows a name ending at the end of its own.
#include "path_trie.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

using XMLEV::PathTrie;

// The trie's one child for `registered`.
const PathTrie::Child& child_named(PathTrie& trie, const std::string& registered) {
  EXPECT_NE(trie.insert("/" + registered + "/"), PathTrie::kNone);
  return trie.node(PathTrie::kDocument).children.at(0);
}

TEST(PathTrieNamed, MatchesExactlyTheSameName) {
  // Lengths around the two words the match compares whole (7, 8, 15, 16) and past them.
  const std::string names[] = {"a",
                               "user",
                               "userIDx",
                               "userName",
                               "firstName",
                               "bussinessPhone",
                               "mobilePhoneHome",
                               "orbPhoneNumber16",
                               "accessTime_d_long",
                               "an-element-name-of-thirty-chars"};
  for (const std::string& registered : names) {
    PathTrie trie;
    const PathTrie::Child& c = child_named(trie, registered);
    SCOPED_TRACE(registered);
    EXPECT_TRUE(PathTrie::named(c, registered.c_str()));
    // Every shorter and longer name, and every one-byte change, does not match.
    for (std::size_t n = 0; n < registered.size(); ++n) {
      EXPECT_FALSE(PathTrie::named(c, registered.substr(0, n).c_str())) << n;
      std::string changed = registered;
      changed[n] = changed[n] == 'q' ? 'r' : 'q';
      EXPECT_FALSE(PathTrie::named(c, changed.c_str())) << n;
    }
    EXPECT_FALSE(PathTrie::named(c, (registered + "x").c_str()));
    EXPECT_FALSE(PathTrie::named(c, (registered + "xxxxxxxxxxxxxxxxxx").c_str()));
  }
}

// Two pages, the second one not readable: a read past the end of the first crashes.
class GuardedPage {
 public:
  GuardedPage() {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    size_ = info.dwPageSize;
    base_ = static_cast<char*>(
        VirtualAlloc(nullptr, 2 * size_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    if (base_ != nullptr) VirtualProtect(base_ + size_, size_, PAGE_NOACCESS, &old);
#else
    size_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* at = mmap(nullptr, 2 * size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = at == MAP_FAILED ? nullptr : static_cast<char*>(at);
    if (base_ != nullptr) mprotect(base_ + size_, size_, PROT_NONE);
#endif
  }
  ~GuardedPage() {
#ifdef _WIN32
    if (base_ != nullptr) VirtualFree(base_, 0, MEM_RELEASE);
#else
    if (base_ != nullptr) munmap(base_, 2 * size_);
#endif
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;

  // `name` with its NUL as the last readable byte.
  const char* at_end(const std::string& name) {
    char* at = base_ + size_ - name.size() - 1;
    std::memcpy(at, name.c_str(), name.size() + 1);
    return at;
  }
  bool ready() const { return base_ != nullptr; }

 private:
  char* base_ = nullptr;
  std::size_t size_ = 0;
};

TEST(PathTrieNamed, NeverReadsPastThePageANameEndsIn) {
  GuardedPage page;
  ASSERT_TRUE(page.ready());
  for (const std::string registered : {"u", "user", "userName", "bussinessPhone",
                                       "mobilePhoneHome1", "an-element-name-of-thirty-chars"}) {
    PathTrie trie;
    const PathTrie::Child& c = child_named(trie, registered);
    SCOPED_TRACE(registered);
    EXPECT_TRUE(PathTrie::named(c, page.at_end(registered)));
    for (std::size_t n = 0; n < registered.size(); ++n) {
      EXPECT_FALSE(PathTrie::named(c, page.at_end(registered.substr(0, n)))) << n;
    }
    EXPECT_FALSE(PathTrie::named(c, page.at_end(registered + "xy")));
  }
}

}  // namespace
