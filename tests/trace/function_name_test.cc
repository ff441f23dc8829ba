#include <gtest/gtest.h>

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

TEST(FunctionNameNull, GivesEmptyText) {
  EXPECT_EQ(mevhelp::function_name_from_signature(nullptr), "");
}

}  // namespace
