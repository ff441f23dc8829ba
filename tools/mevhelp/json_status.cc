// JSON writers of the status block and of the login, grant-session and string responses.
#include <utility>

#include "tools/mevhelp/json_writers.h"

namespace mevhelp_tool {

// Every to_document starts here, so the shared part has the same shape for each response. It takes
// the base class by reference and cannot tell which response it was given; that is why the caller
// passes the class name as text.
Json start_document(const char* class_name, const CXMLWapiMessage& message) {
  Json doc = Json::object();
  doc["class"] = class_name;
  doc["IsSuccess"] = message.IsSuccess();
  Json status = Json::object();
  MEVHELP_PUT(status, message, result);
  MEVHELP_PUT(status, message, exceptionID);
  MEVHELP_PUT(status, message, reason);
  MEVHELP_PUT(status, message, cascadingExceptionID);
  MEVHELP_PUT(status, message, siteException);
  MEVHELP_PUT(status, message, message);
  // The block gets its own key, so a response field that shares a name with a status field, such
  // as `description` or `reason`, cannot overwrite it.
  doc["CXMLWapiMessage"] = std::move(status);
  return doc;
}

// The class name is typed twice, for "class" and for the key of `own`; the two must stay equal,
// since a reader can use the first to find the second.
Json to_document(const CXMLWapiLoginResponse& r) {
  Json doc = start_document("CXMLWapiLoginResponse", r);
  Json own = Json::object();
  MEVHELP_PUT(own, r, cred);
  MEVHELP_PUT(own, r, userID);
  MEVHELP_PUT(own, r, changepasswordtoken);
  MEVHELP_PUT(own, r, willexpire);
  doc["CXMLWapiLoginResponse"] = std::move(own);
  return doc;
}

Json to_document(const CGrantSessionResp& r) {
  Json doc = start_document("CGrantSessionResp", r);
  Json own = Json::object();
  MEVHELP_PUT(own, r, site);
  MEVHELP_PUT(own, r, username);
  MEVHELP_PUT(own, r, sessionTicket);
  MEVHELP_PUT(own, r, password);
  MEVHELP_PUT(own, r, centerIntegration);
  MEVHELP_PUT(own, r, createtime);
  MEVHELP_PUT(own, r, timetolive);
  doc["CGrantSessionResp"] = std::move(own);
  return doc;
}

// Even a single value is wrapped in an object named after the class, so all documents are read the
// same way.
Json to_document(const return_str_resp& r) {
  Json doc = start_document("return_str_resp", r);
  Json own = Json::object();
  MEVHELP_PUT(own, r, value);
  doc["return_str_resp"] = std::move(own);
  return doc;
}

Json to_document(const simple_strings_resp& r) {
  Json doc = start_document("simple_strings_resp", r);
  Json own = Json::object();
  MEVHELP_PUT(own, r, values);
  doc["simple_strings_resp"] = std::move(own);
  return doc;
}

}  // namespace mevhelp_tool
