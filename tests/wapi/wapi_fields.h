// Test helpers: response documents from tests/data/wapi and every field of a response as a
// name -> text map, so a case states the fields it expects filled and all others must be
// empty.
#ifndef TESTS_WAPI_WAPI_FIELDS_H_
#define TESTS_WAPI_WAPI_FIELDS_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "mevhelp/wapi/grant_session.h"
#include "mevhelp/wapi/login.h"
#include "mevhelp/wapi/message.h"
#include "mevhelp/wapi/string_responses.h"

namespace wapi_test {

using Fields = std::map<std::string, std::string>;

inline std::string document(const std::string& name) {
  const char* root = std::getenv("MEVHELP_TEST_DATA");
  std::ifstream in(std::string(root ? root : "tests/data") + "/wapi/" + name, std::ios::binary);
  EXPECT_TRUE(in) << "missing test document " << name;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline Fields fields_of(const CXMLWapiMessage& m) {
  return {{"result", m.result},
          {"exceptionID", m.exceptionID},
          {"reason", m.reason},
          {"cascadingExceptionID", m.cascadingExceptionID},
          {"siteException", m.siteException},
          {"message", m.message}};
}

inline Fields fields_of(const CXMLWapiLoginResponse& r) {
  Fields f = fields_of(static_cast<const CXMLWapiMessage&>(r));
  f.insert({{"cred", r.cred},
            {"userID", r.userID},
            {"changepasswordtoken", r.changepasswordtoken},
            {"willexpire", r.willexpire}});
  return f;
}

inline Fields fields_of(const CGrantSessionResp& r) {
  Fields f = fields_of(static_cast<const CXMLWapiMessage&>(r));
  f.insert({{"site", r.site},
            {"username", r.username},
            {"sessionTicket", r.sessionTicket},
            {"password", r.password},
            {"centerIntegration", r.centerIntegration},
            {"createtime", r.createtime},
            {"timetolive", r.timetolive}});
  return f;
}

// `filled` with every other field of `all` empty.
inline Fields expect(const Fields& all, const Fields& filled) {
  Fields f = all;
  for (auto& [name, value] : f) value.clear();
  for (const auto& [name, value] : filled) {
    EXPECT_TRUE(f.count(name)) << "no field " << name;
    f[name] = value;
  }
  return f;
}

}  // namespace wapi_test

#endif  // TESTS_WAPI_WAPI_FIELDS_H_
