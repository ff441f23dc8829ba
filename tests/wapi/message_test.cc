// CXMLWapiMessage: the status block and the markers of free-text messages.
#include "mevhelp/wapi/message.h"

#include <gtest/gtest.h>

#include <ostream>

#include "wapi/documents.h"
#include "wapi/fields.h"

namespace {

using wapi_test::Fields;

// The unnamed namespace keeps this type apart from the DocumentCase of the login tests, which has
// one more member. With external linkage, two different definitions in one program would break the
// one-definition rule.
struct DocumentCase {
  const char* file;
  Fields filled;
};

// Makes a failure report show the file name in place of the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const DocumentCase& c) { return os << c.file; }

class MessageDocuments : public testing::TestWithParam<DocumentCase> {};

// Parses into a new message for each case, so no status or marker value can come from an earlier
// document. The first assertion stops the case on a failed parse, because the fields would then
// say little about the rule under test.
TEST_P(MessageDocuments, FillTheStatusFields) {
  CXMLWapiMessage m;
  ASSERT_TRUE(m.Parse(wapi_test::read_document(std::string("wapi/") + GetParam().file)))
      << m.ErrorMessage();
  const Fields got = wapi_test::dump(m);
  EXPECT_EQ(got, wapi_test::expect(got, GetParam().filled));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageDocuments,
    testing::Values(
        DocumentCase{"status_success.xml",
                     {{"result", "success"}, {"exceptionID", "0"}, {"reason", "OK"}}},
        DocumentCase{"status_absent.xml", {}},
        // The cascading id replaces the response's own exception id.
        DocumentCase{"cascading_before_response_ends.xml",
                     {{"result", "failure"},
                      {"exceptionID", "123"},
                      {"reason", "denied"},
                      {"cascadingExceptionID", "123"}}},
        DocumentCase{
            "cascading_two_markers.xml",
            {{"result", "failure"}, {"exceptionID", "111"}, {"cascadingExceptionID", "111"}}},
        // A message after the response element fills the id but changes nothing else.
        DocumentCase{
            "cascading_after_response.xml",
            {{"result", "failure"}, {"exceptionID", "500000"}, {"cascadingExceptionID", "123"}}},
        DocumentCase{"site_marker.xml",
                     {{"result", "failure"}, {"siteException", "https://site.example.com/meet"}}},
        // One message with both markers: each value ends where the other marker begins.
        DocumentCase{"both_markers_one_message.xml",
                     {{"result", "failure"},
                      {"exceptionID", "42"},
                      {"cascadingExceptionID", "42"},
                      {"siteException", "https://s.example.com"}}},
        DocumentCase{"both_markers_site_first.xml",
                     {{"result", "failure"},
                      {"exceptionID", "42"},
                      {"cascadingExceptionID", "42"},
                      {"siteException", "https://s.example.com"}}},
        DocumentCase{"both_markers_blank_between.xml",
                     {{"result", "failure"},
                      {"exceptionID", "5"},
                      {"cascadingExceptionID", "5"},
                      {"siteException", "http://s"}}},
        // A marker with nothing before the next one sets nothing: a later message decides.
        DocumentCase{"marker_value_empty.xml",
                     {{"result", "failure"},
                      {"exceptionID", "9"},
                      {"cascadingExceptionID", "9"},
                      {"siteException", "http://s"}}},
        // The value is what follows the marker, wherever the marker stands.
        DocumentCase{"marker_not_at_start.xml",
                     {{"result", "failure"},
                      {"exceptionID", "77"},
                      {"cascadingExceptionID", "77"},
                      {"siteException", "https://s.example.com"}}},
        DocumentCase{"marker_wrong_case.xml", {{"result", "failure"}, {"exceptionID", "1"}}}),
    [](const auto& info) {
      // The part before the first dot names the case, as in site_marker for site_marker.xml,
      // because GoogleTest rejects a dot in a case name.
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

struct SuccessCase {
  const char* result;
  int expected;
};

// The quotes make blanks at either end visible: the sixth case prints as 'success ' and the
// seventh as ' success'. The suite has no name generator, so its cases are known only by index and
// this text.
std::ostream& operator<<(std::ostream& os, const SuccessCase& c) {
  return os << "'" << c.result << "'";
}

class IsSuccess : public testing::TestWithParam<SuccessCase> {};

// Sets result directly, without a parse, so that only the comparison is tested. Blanks are not
// trimmed, and the whole word must match: "successful" and "succes" both give 0, which rules out a
// prefix match in either direction.
TEST_P(IsSuccess, ComparesIgnoringLetterCaseOnly) {
  CXMLWapiMessage m;
  m.result = GetParam().result;
  EXPECT_EQ(m.IsSuccess(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IsSuccess,
                         testing::Values(SuccessCase{"success", 1}, SuccessCase{"SUCCESS", 1},
                                         SuccessCase{"Success", 1}, SuccessCase{"sUcCeSs", 1},
                                         SuccessCase{"", 0}, SuccessCase{"success ", 0},
                                         SuccessCase{" success", 0}, SuccessCase{"failure", 0},
                                         SuccessCase{"successful", 0}, SuccessCase{"succes", 0}));

// Parses a document that fills both the status texts and the cascading id, then clears. The
// document had put 123 in exceptionID as well as in cascadingExceptionID; after the call only the
// second one remains.
TEST(ClearErrorString, EmptiesTheStatusTextsAndKeepsTheMarkers) {
  CXMLWapiMessage m;
  ASSERT_TRUE(m.Parse(wapi_test::read_document("wapi/cascading_before_response_ends.xml")));
  // The parse leaves "failure" here, which would make the last check give 0 even if nothing were
  // cleared. With "success" in its place, 0 can only mean that the call emptied result.
  m.result = "success";
  // The expected fields for this document do not include message, so it needs a value by hand
  // before clearing it can show anything.
  m.message = "left over";
  m.ClearErrorString();
  const Fields got = wapi_test::dump(m);
  EXPECT_EQ(got, wapi_test::expect(got, {{"cascadingExceptionID", "123"}}));
  EXPECT_EQ(m.IsSuccess(), 0);
}

// Compares addresses, so equal texts are not enough: each getter must return a reference to the
// member itself, and a later change of the field shows through it.
TEST(Getters, ReturnTheFieldsThemselves) {
  CXMLWapiMessage m;
  EXPECT_EQ(&m.GetResult(), &m.result);
  EXPECT_EQ(&m.GetExceptionID(), &m.exceptionID);
  EXPECT_EQ(&m.GetReason(), &m.reason);
  EXPECT_EQ(&m.GetCascadingExceptionID(), &m.cascadingExceptionID);
  EXPECT_EQ(&m.GetSiteException(), &m.siteException);
}

// A subclass that chains to the base sees the base's work done first.
TEST(Subclass, SeesTheReplacedExceptionIdInItsOwnHandler) {
  class Derived : public CXMLWapiMessage {
   public:
    // The base call has to come first, since the base puts the cascading id into exceptionID while
    // handling this event. A copy taken before the call would hold the response's own id.
    void OnEndNodeListEvent(unsigned int id) override {
      CXMLWapiMessage::OnEndNodeListEvent(id);
      // Keeps the value as it stands when this one event is handled. Checking exceptionID after
      // the parse would show that it was replaced, but not that it had happened by this point.
      if (id == kResponseListId) seen = exceptionID;
    }
    TX::CStringT seen;
  } d;
  ASSERT_TRUE(d.Parse(wapi_test::read_document("wapi/cascading_before_response_ends.xml")));
  EXPECT_EQ(d.seen, "123");
}

}  // namespace
