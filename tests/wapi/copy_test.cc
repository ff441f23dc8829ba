// Copies of responses carry the values they hold; the original and the copy never write
// into each other, and an assigned object's own selectors stay sound.
#include <gtest/gtest.h>

#include <vector>

#include "wapi/wapi_fields.h"

namespace {

template <typename T>
class ResponseCopy : public testing::Test {};

template <typename Response>
Response make() {
  if constexpr (std::is_same_v<Response, return_str_resp>) {
    return Response("/zltapi/return/url/");
  } else if constexpr (std::is_same_v<Response, simple_strings_resp>) {
    return Response(std::vector<TX::CStringT>{"/zltapi/return/url/"});
  } else {
    return Response();
  }
}

template <typename Response>
wapi_test::Fields all_fields(const Response& r) {
  if constexpr (std::is_same_v<Response, return_str_resp>) {
    auto f = wapi_test::fields_of(static_cast<const CXMLWapiMessage&>(r));
    f["value"] = r.value;
    return f;
  } else if constexpr (std::is_same_v<Response, simple_strings_resp>) {
    auto f = wapi_test::fields_of(static_cast<const CXMLWapiMessage&>(r));
    for (std::size_t i = 0; i < r.values.size(); ++i) f["values" + std::to_string(i)] = r.values[i];
    return f;
  } else {
    return wapi_test::fields_of(r);
  }
}

template <typename Response>
const char* document_for() {
  if constexpr (std::is_same_v<Response, CXMLWapiLoginResponse>) return "login_success.xml";
  if constexpr (std::is_same_v<Response, CGrantSessionResp>) return "grant_session.xml";
  if constexpr (std::is_same_v<Response, CXMLWapiMessage>) return "site_marker.xml";
  return "return_str.xml";
}

using Responses = testing::Types<CXMLWapiMessage, CXMLWapiLoginResponse, CGrantSessionResp,
                                 return_str_resp, simple_strings_resp>;
TYPED_TEST_SUITE(ResponseCopy, Responses);

TYPED_TEST(ResponseCopy, CopyCarriesEveryValueAndParsesIntoNobody) {
  TypeParam original = make<TypeParam>();
  ASSERT_TRUE(original.Parse(wapi_test::document(document_for<TypeParam>())));
  const auto parsed = all_fields(original);

  TypeParam copy(original);
  EXPECT_EQ(all_fields(copy), parsed);
  // The copy has no selectors: a parse through it changes neither object.
  ASSERT_TRUE(copy.Parse(wapi_test::document("login_failure.xml")));
  EXPECT_EQ(all_fields(copy), parsed);
  EXPECT_EQ(all_fields(original), parsed);
}

TYPED_TEST(ResponseCopy, AssignmentCarriesEveryValueAndKeepsItsOwnSelectors) {
  TypeParam original = make<TypeParam>();
  ASSERT_TRUE(original.Parse(wapi_test::document(document_for<TypeParam>())));
  const auto parsed = all_fields(original);

  TypeParam target = make<TypeParam>();
  target = original;
  EXPECT_EQ(all_fields(target), parsed);
  ASSERT_TRUE(target.Parse(wapi_test::document("login_failure.xml")));
  EXPECT_EQ(target.result, "failure");
  EXPECT_EQ(all_fields(original), parsed);
}

TEST(SimpleStringsAssignment, SequencesOfOtherSizesLeaveNoStaleSelector) {
  const std::vector<TX::CStringT> one = {"/zltapi/return/url/"};
  const std::vector<TX::CStringT> three = {"/zltapi/return/jid/", "/zltapi/return/url/",
                                           "/zltapi/return/x/"};
  // Growing: the entries move; the selector for entry 0 follows them.
  simple_strings_resp small(one), big(three);
  ASSERT_TRUE(big.Parse(wapi_test::document("return_str.xml")));
  small = big;
  ASSERT_TRUE(small.Parse(wapi_test::document("return_str_repeated.xml")));
  EXPECT_EQ(small.values, (std::vector<TX::CStringT>{"third", "https://a.example.com", ""}));

  // Shrinking: selectors of dropped entries go with them.
  simple_strings_resp shrink(three), from(one);
  shrink = from;
  ASSERT_TRUE(shrink.Parse(wapi_test::document("return_str.xml")));
  EXPECT_EQ(shrink.values, (std::vector<TX::CStringT>{"alice@example.com"}));
}

}  // namespace
