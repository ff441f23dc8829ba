// CXMLWapiLoginResponse and CGrantSessionResp: fixed element sets read from real answers.
#include <gtest/gtest.h>

#include <ostream>

#include "mevhelp/wapi/grant_session.h"
#include "mevhelp/wapi/login.h"
#include "wapi/documents.h"
#include "wapi/fields.h"

namespace {

using wapi_test::Fields;

// Pairs a document with what parsing it must give: filled names the fields that the document sets,
// as texts even where they look like numbers, and success is the int that IsSuccess() must return,
// 1 or 0.
struct DocumentCase {
  const char* file;
  Fields filled;
  int success;
};

// GoogleTest prints the parameter of a failing case through this operator; without it the report
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const DocumentCase& c) { return os << c.file; }

// Cuts the file name at its first dot, so login_success.xml gives login_success. GoogleTest allows
// only letters, digits and underscores in a case name and wants the names in a suite to differ, so
// two cases cannot share the part before the dot.
std::string case_name(const testing::TestParamInfo<DocumentCase>& info) {
  std::string name = info.param.file;
  return name.substr(0, name.find('.'));
}

// Starts from a fresh Response and compares its whole dump, not only the listed fields, with what
// expect makes of the case. ASSERT_TRUE leaves the function when the parse fails, which is why the
// return type must be void.
template <typename Response>
void check(const DocumentCase& c) {
  Response r;
  ASSERT_TRUE(r.Parse(wapi_test::read_document(std::string("wapi/") + c.file))) << r.ErrorMessage();
  const Fields got = wapi_test::dump(r);
  EXPECT_EQ(got, wapi_test::expect(got, c.filled));
  EXPECT_EQ(r.IsSuccess(), c.success);
}

class LoginDocuments : public testing::TestWithParam<DocumentCase> {};

TEST_P(LoginDocuments, FillTheLoginFields) { check<CXMLWapiLoginResponse>(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginDocuments,
    testing::Values(
        DocumentCase{"login_success.xml",
                     {{"result", "success"},
                      {"exceptionID", "0"},
                      {"cred", "c-123"},
                      {"userID", "u-42"},
                      {"changepasswordtoken", "tok-9"},
                      {"willexpire", "7"}},
                     1},
        // Both credential paths write cred; the one read last wins.
        DocumentCase{"login_cred_return_last.xml", {{"result", "Success"}, {"cred", "inner"}}, 1},
        DocumentCase{"login_cred_outer_last.xml", {{"result", "SUCCESS"}, {"cred", "outer"}}, 1},
        DocumentCase{"login_failure.xml",
                     {{"result", "failure"}, {"exceptionID", "401001"}, {"reason", "bad password"}},
                     0}),
    case_name);

// Shares the case type and check with the login suite; only the response class handed to check
// differs.
class GrantDocuments : public testing::TestWithParam<DocumentCase> {};

TEST_P(GrantDocuments, FillTheGrantFields) { check<CGrantSessionResp>(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, GrantDocuments,
                         testing::Values(DocumentCase{"grant_session.xml",
                                                      {{"result", "success"},
                                                       {"site", "https://meet.example.com"},
                                                       {"username", "alice"},
                                                       {"sessionTicket", "T-1"},
                                                       {"password", "p&w"},
                                                       {"centerIntegration", "true"},
                                                       {"createtime", "2026-12-22T16:00:00Z"},
                                                       {"timetolive", "3600"}},
                                                      1},
                                         // Texts are kept untrimmed; centerIntegration is read only
                                         // under the response element.
                                         DocumentCase{"grant_session_partial.xml",
                                                      {{"result", "success"},
                                                       {"site", " https://meet.example.com "},
                                                       {"sessionTicket", "T-2"}},
                                                      1}),
                         case_name);

TEST(LoginResponse, MalformedAnswerFailsTheParse) {
  CXMLWapiLoginResponse r;
  std::string body = wapi_test::read_document("wapi/login_success.xml");
  // Half of the text stops before the closing tags, so the reader meets the end of its input with
  // elements still open.
  body.resize(body.size() / 2);
  // A failed parse does not take back what it has filled, so callers must look at the return value
  // of Parse: IsSuccess() alone would report 1 here.
  EXPECT_FALSE(r.Parse(body));
  EXPECT_FALSE(r.ErrorMessage().empty());
  EXPECT_EQ(r.IsSuccess(), 1);  // the status block was read before the cut
}

}  // namespace
