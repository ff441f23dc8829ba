// Copies of responses carry the values they hold; the original and the copy never write
// into each other, and an assigned object's own selectors stay sound.
#include <gtest/gtest.h>

#include <vector>

#include "wapi/documents.h"
#include "wapi/fields.h"
#include "wapi/sample_responses.h"

namespace {

template <typename T>
class ResponseCopy : public testing::Test {};

template <typename Response>
const char* document_for() {
  if constexpr (std::is_same_v<Response, CXMLWapiLoginResponse>) return "wapi/login_success.xml";
  if constexpr (std::is_same_v<Response, CGrantSessionResp>) return "wapi/grant_session.xml";
  if constexpr (std::is_same_v<Response, CXMLWapiMessage>) return "wapi/site_marker.xml";
  return "wapi/return_str.xml";
}

using Responses = testing::Types<CXMLWapiMessage, CXMLWapiLoginResponse, CGrantSessionResp,
                                 return_str_resp, simple_strings_resp>;
TYPED_TEST_SUITE(ResponseCopy, Responses);

TYPED_TEST(ResponseCopy, CopyCarriesEveryValueAndParsesIntoNobody) {
  TypeParam original = wapi_test::make_response<TypeParam>();
  ASSERT_TRUE(original.Parse(wapi_test::read_document(document_for<TypeParam>())));
  const auto parsed = wapi_test::dump(original);

  TypeParam copy(original);
  EXPECT_EQ(wapi_test::dump(copy), parsed);
  // The copy has no selectors: a parse through it changes neither object.
  ASSERT_TRUE(copy.Parse(wapi_test::read_document("wapi/login_failure.xml")));
  EXPECT_EQ(wapi_test::dump(copy), parsed);
  EXPECT_EQ(wapi_test::dump(original), parsed);
}

TYPED_TEST(ResponseCopy, AssignmentCarriesEveryValueAndKeepsItsOwnSelectors) {
  TypeParam original = wapi_test::make_response<TypeParam>();
  ASSERT_TRUE(original.Parse(wapi_test::read_document(document_for<TypeParam>())));
  const auto parsed = wapi_test::dump(original);

  TypeParam target = wapi_test::make_response<TypeParam>();
  target = original;
  EXPECT_EQ(wapi_test::dump(target), parsed);
  ASSERT_TRUE(target.Parse(wapi_test::read_document("wapi/login_failure.xml")));
  EXPECT_EQ(target.result, "failure");
  EXPECT_EQ(wapi_test::dump(original), parsed);
}

TEST(SimpleStringsAssignment, SequencesOfOtherSizesLeaveNoStaleSelector) {
  const std::vector<TX::CStringT> one = {"/zltapi/return/url/"};
  const std::vector<TX::CStringT> three = {"/zltapi/return/jid/", "/zltapi/return/url/",
                                           "/zltapi/return/x/"};
  // Growing: the entries move; the selector for entry 0 follows them.
  simple_strings_resp small(one), big(three);
  ASSERT_TRUE(big.Parse(wapi_test::read_document("wapi/return_str.xml")));
  small = big;
  ASSERT_TRUE(small.Parse(wapi_test::read_document("wapi/return_str_repeated.xml")));
  EXPECT_EQ(small.values, (std::vector<TX::CStringT>{"third", "https://a.example.com", ""}));

  // Shrinking: selectors of dropped entries go with them.
  simple_strings_resp shrink(three), from(one);
  shrink = from;
  ASSERT_TRUE(shrink.Parse(wapi_test::read_document("wapi/return_str.xml")));
  EXPECT_EQ(shrink.values, (std::vector<TX::CStringT>{"alice@example.com"}));
}

}  // namespace
