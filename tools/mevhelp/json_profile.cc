// JSON writers of the full and compact user profile responses.
#include <utility>

#include "tools/mevhelp/json_writers.h"

namespace mevhelp_tool {
namespace {

// Passed by name to to_list, which calls it once for each item; an empty list gives [].
Json phone(const USER_PHONE& r) {
  Json j = Json::object();
  MEVHELP_PUT(j, r, number);
  MEVHELP_PUT(j, r, displayNumber);
  MEVHELP_PUT(j, r, countryCode);
  MEVHELP_PUT(j, r, type);
  MEVHELP_PUT(j, r, preferred);
  return j;
}

Json email(const USER_EMAIL& r) {
  Json j = Json::object();
  MEVHELP_PUT(j, r, email);
  MEVHELP_PUT(j, r, type);
  return j;
}

Json address(const USER_ADDRESS& r) {
  Json j = Json::object();
  MEVHELP_PUT(j, r, country);
  MEVHELP_PUT(j, r, ISOCountry);
  MEVHELP_PUT(j, r, state);
  MEVHELP_PUT(j, r, city);
  MEVHELP_PUT(j, r, streetLine1);
  MEVHELP_PUT(j, r, streetLine2);
  MEVHELP_PUT(j, r, zipcode);
  return j;
}

// Used in two ways: for the USER_PROFILE base of a response and for each element of its profiles
// list. Both therefore have the same keys, and a change here shows in the full and the compact
// document.
Json profile(const USER_PROFILE& r) {
  Json j = Json::object();
  MEVHELP_PUT(j, r, viewable);
  MEVHELP_PUT(j, r, jid);
  MEVHELP_PUT(j, r, userName);
  MEVHELP_PUT(j, r, displayName);
  MEVHELP_PUT(j, r, firstName);
  MEVHELP_PUT(j, r, lastName);
  MEVHELP_PUT(j, r, reserved1);
  MEVHELP_PUT(j, r, reserved2);
  MEVHELP_PUT(j, r, email);
  MEVHELP_PUT(j, r, photoURL);
  MEVHELP_PUT(j, r, reserved3);
  MEVHELP_PUT(j, r, userID);
  MEVHELP_PUT(j, r, businessUnit);
  MEVHELP_PUT(j, r, jobTitle);
  MEVHELP_PUT(j, r, companyName);
  MEVHELP_PUT(j, r, websiteURL);
  // A single record, not a list, so the object is written even when its texts are empty.
  j["companyAddress"] = address(r.companyAddress);
  j["phones"] = to_list(r.phones, phone);
  j["emails"] = to_list(r.emails, email);
  return j;
}

}  // namespace

Json to_document(const CUserProfileResp& r) {
  Json doc = start_document("CUserProfileResp", r);
  doc["USER_PROFILE"] = profile(r);
  Json own = Json::object();
  MEVHELP_PUT(own, r, prefix);
  MEVHELP_PUT(own, r, viewProfile);
  MEVHELP_PUT(own, r, phoneType);
  MEVHELP_PUT(own, r, number);
  MEVHELP_PUT(own, r, preferred);
  MEVHELP_PUT(own, r, displayNumber);
  MEVHELP_PUT(own, r, countryCode);
  MEVHELP_PUT(own, r, addressType);
  MEVHELP_PUT(own, r, streetLine1);
  MEVHELP_PUT(own, r, streetLine2);
  MEVHELP_PUT(own, r, city);
  MEVHELP_PUT(own, r, state);
  MEVHELP_PUT(own, r, zipcode);
  MEVHELP_PUT(own, r, country);
  MEVHELP_PUT(own, r, ISOCountry);
  MEVHELP_PUT(own, r, emailType);
  // Written without MEVHELP_PUT because the macro would turn the qualified name into the key
  // "CUserProfileResp::email". The qualification picks this class's email over the one in
  // USER_PROFILE.
  own["email"] = to_value(r.CUserProfileResp::email);
  own["profiles"] = to_list(r.profiles, profile);
  // own is not used again, so its content is moved rather than copied.
  doc["CUserProfileResp"] = std::move(own);
  return doc;
}

// Has the same shape as the full profile document, but the class's own object holds four phone
// fields and accessTime in place of the address and e-mail ones.
Json to_document(const CUserMinProfileResp& r) {
  Json doc = start_document("CUserMinProfileResp", r);
  doc["USER_PROFILE"] = profile(r);
  Json own = Json::object();
  MEVHELP_PUT(own, r, prefix);
  MEVHELP_PUT(own, r, viewProfile);
  // The key follows the member's spelling, so changing one changes the other.
  MEVHELP_PUT(own, r, bussinessPhone);
  MEVHELP_PUT(own, r, mobilePhone);
  MEVHELP_PUT(own, r, orbPhone);
  MEVHELP_PUT(own, r, homePhone);
  MEVHELP_PUT(own, r, accessTime);
  own["profiles"] = to_list(r.profiles, profile);
  doc["CUserMinProfileResp"] = std::move(own);
  return doc;
}

}  // namespace mevhelp_tool
