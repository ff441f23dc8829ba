// return_str_resp and simple_strings_resp: texts at paths that the caller chooses.
#include "mevhelp/wapi/string_responses.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "wapi/documents.h"
#include "wapi/fields.h"

namespace {

// One caller-chosen path in one document and the text it must yield. An absent path and a path
// that does not start at the root both yield an empty text, so value alone cannot tell a missing
// element from an empty one.
struct ReturnCase {
  const char* name;
  const char* file;
  const char* path;
  const char* value;
};

std::ostream& operator<<(std::ostream& os, const ReturnCase& c) { return os << c.name; }

class ReturnStr : public testing::TestWithParam<ReturnCase> {};

// Success is expected in every case, also where the path matches nothing: the status is read
// beside the caller's path, and a missing text is no error.
TEST_P(ReturnStr, ReadsTheCallersPath) {
  return_str_resp r(GetParam().path);
  ASSERT_TRUE(r.Parse(wapi_test::read_document(std::string("wapi/") + GetParam().file)))
      << r.ErrorMessage();
  EXPECT_EQ(r.value, GetParam().value);
  EXPECT_EQ(r.IsSuccess(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReturnStr,
    testing::Values(
        ReturnCase{"present", "return_str.xml", "/zltapi/return/url/", "https://a.example.com"},
        ReturnCase{"other_element", "return_str.xml", "/zltapi/return/jid/", "alice@example.com"},
        ReturnCase{"absent", "return_str.xml", "/zltapi/return/missing/", ""},
        ReturnCase{"repeated_last_wins", "return_str_repeated.xml", "/zltapi/return/url/", "third"},
        ReturnCase{"relative_path_matches_nothing", "return_str.xml", "url/", ""},
        ReturnCase{"status_path_also_works", "return_str.xml", "/zltapi/response/result/",
                   "success"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimpleStrings, PresentAndAbsentPathsFillTheirOwnEntries) {
  simple_strings_resp r(std::vector<TX::CStringT>{"/zltapi/return/jid/", "/zltapi/return/missing/",
                                                  "/zltapi/return/url/"});
  ASSERT_TRUE(r.Parse(wapi_test::read_document("wapi/return_str.xml")));
  EXPECT_EQ(r.values,
            (std::vector<TX::CStringT>{"alice@example.com", "", "https://a.example.com"}));
  EXPECT_EQ(r[0], "alice@example.com");
  // Equal addresses show that the index operator gives the stored entry, not a copy.
  EXPECT_EQ(&r[2], &r.values[2]);
}

TEST(SimpleStrings, PointerConstructorCopiesThePaths) {
  std::string jid = "/zltapi/return/jid/", url = "/zltapi/return/url/";
  // The constructor is given an array of writable char pointers, which is why the paths are
  // std::string objects and not literals.
  char* paths[] = {jid.data(), url.data()};
  simple_strings_resp r(paths, 2);
  // Overwriting with the same length changes the text behind the pointers, so an object that had
  // kept only the pointers would look for a path of x's and find nothing.
  jid.assign(jid.size(), 'x');  // the caller's strings may change or go away
  url.assign(url.size(), 'x');
  ASSERT_TRUE(r.Parse(wapi_test::read_document("wapi/return_str.xml")));
  EXPECT_EQ(r.values, (std::vector<TX::CStringT>{"alice@example.com", "https://a.example.com"}));
}

TEST(SimpleStrings, NoPathsMeansNoEntries) {
  // Standard C++ has no arrays of length zero, so a single null stands in; the counts below ask
  // for no entries.
  char* none[] = {nullptr};
  // A negative count must act like zero. Converted to an unsigned size, -3 would become a huge
  // number of entries.
  for (int count : {0, -3}) {
    simple_strings_resp r(none, count);
    ASSERT_TRUE(r.Parse(wapi_test::read_document("wapi/return_str.xml")));
    EXPECT_TRUE(r.values.empty()) << count;
    EXPECT_EQ(r.IsSuccess(), 1);
  }
  simple_strings_resp empty(std::vector<TX::CStringT>{});
  EXPECT_TRUE(empty.values.empty());
}

// A null path keeps its place, so entry i still belongs to path i: the url text lands in entry 1,
// not 0.
TEST(SimpleStrings, NullPathsLeaveTheirEntriesEmpty) {
  std::string url = "/zltapi/return/url/";
  char* paths[] = {nullptr, url.data()};
  simple_strings_resp r(paths, 2);
  ASSERT_TRUE(r.Parse(wapi_test::read_document("wapi/return_str.xml")));
  EXPECT_EQ(r.values, (std::vector<TX::CStringT>{"", "https://a.example.com"}));
  // The count alone sets the number of entries: a null array with count 2 gives two empty ones.
  simple_strings_resp null_array(nullptr, 2);
  ASSERT_TRUE(null_array.Parse(wapi_test::read_document("wapi/return_str.xml")));
  EXPECT_EQ(null_array.values, (std::vector<TX::CStringT>{"", ""}));
}

}  // namespace
