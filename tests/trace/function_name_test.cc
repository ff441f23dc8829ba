/*
 * Checks how a function's qualified name is cut out of a compiler-style signature.
 * function_name_from_signature is tested for the text of its result, and kept_function_name also
 * for its pointer: the same text must give the same address again, across calls and threads. The
 * signature table serves both, so a row added to it is tried through each function.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "mevhelp/mevtrace.h"

namespace {

struct Case {
  const char* signature;
  const char* name;
  friend std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }
};

class FunctionName : public ::testing::TestWithParam<Case> {};

TEST_P(FunctionName, TakesTheQualifiedName) {
  EXPECT_EQ(mevhelp::function_name_from_signature(GetParam().signature), GetParam().name);
}

// The return type, the parameters and whatever follows them must go. The rows with std::map and
// std::function show why cutting at the first space or parenthesis is not enough: both can occur
// inside the template arguments of the return type.
INSTANTIATE_TEST_SUITE_P(
    Signatures, FunctionName,
    ::testing::Values(Case{"void* invoke2(const char*, int)", "invoke2"},
                      Case{"void http_session_mgr::add_session(session_context*)",
                           "http_session_mgr::add_session"},
                      Case{"static http_session_mgr* http_session_mgr::instance()",
                           "http_session_mgr::instance"},
                      Case{"std::map<int, std::basic_string<char> > ns::f(int) const", "ns::f"},
                      Case{"std::function<void(long int)> ns::get_proc(void*)", "ns::get_proc"},
                      Case{"void ns::Holder<T>::set(T) [with T = int]", "ns::Holder<T>::set"},
                      Case{"main", "main"}, Case{"", ""}));

TEST_P(FunctionName, KeptNameIsTheSameAndStaysWhereItIs) {
  const std::string signature = GetParam().signature;  // text at an address of its own
  const char* kept = mevhelp::kept_function_name(signature.c_str());
  EXPECT_STREQ(kept, GetParam().name);
  // Compares addresses, not texts: a second call must return the very same pointer.
  EXPECT_EQ(mevhelp::kept_function_name(signature.c_str()), kept);
  EXPECT_STREQ(mevhelp::kept_function_name(GetParam().signature), GetParam().name);
}

TEST(FunctionNameNull, GivesEmptyText) {
  EXPECT_EQ(mevhelp::function_name_from_signature(nullptr), "");
  EXPECT_STREQ(mevhelp::kept_function_name(nullptr), "");
}

// Another text at an address already seen (as when a module is loaded where an unloaded one
// was) has its own name; and many signatures, more than any look-up table keeps, each keep
// theirs.
TEST(KeptFunctionName, FollowsTheTextNotTheAddress) {
  char signature[64] = "void first::name(int)";
  EXPECT_STREQ(mevhelp::kept_function_name(signature), "first::name");
  // Overwrites the buffer in place, so the address stays and only the text changes. A look-up by
  // address alone would still answer first::name.
  std::snprintf(signature, sizeof signature, "%s", "int second::other() const");
  EXPECT_STREQ(mevhelp::kept_function_name(signature), "second::other");

  std::vector<std::string> signatures;
  for (int i = 0; i < 3000; ++i) signatures.push_back("void ns::f" + std::to_string(i) + "(int)");
  // The second round asks for each name again after all 3000 have been seen, which catches an
  // entry that was lost or mixed up on the way.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 3000; ++i) {
      ASSERT_EQ(mevhelp::kept_function_name(signatures[i].c_str()), "ns::f" + std::to_string(i));
    }
  }
}

// Threads that meet the same new signatures at once get one name each, the same for all.
TEST(KeptFunctionName, ThreadsShareOneName) {
  std::vector<std::string> signatures;
  for (int i = 0; i < 200; ++i) signatures.push_back("void race::g" + std::to_string(i) + "()");
  std::vector<std::vector<const char*>> seen(4);
  std::vector<std::thread> threads;
  // Each thread fills a vector of its own, and the outer vector already has its final size, so the
  // references stay valid and the threads need no lock here.
  for (auto& names : seen) {
    threads.emplace_back([&signatures, &names] {
      for (const std::string& s : signatures)
        names.push_back(mevhelp::kept_function_name(s.c_str()));
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < 200; ++i) {
    EXPECT_STREQ(seen[0][i], ("race::g" + std::to_string(i)).c_str());
    // Pointers are compared here, after the text was checked once: all four threads must have
    // received the same stored name.
    for (const auto& names : seen) EXPECT_EQ(names[i], seen[0][i]);
  }
}

}  // namespace
