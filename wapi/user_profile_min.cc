// CUserMinProfileResp: the compact directory listing.
#include <cstddef>
#include <utility>

#include "mevhelp/wapi/user_profile.h"
#include "utils/text/ascii_case.h"
#include "wapi/user_profile_list.h"

namespace {

using mevhelp::utils::equals_ignoring_case;

constexpr unsigned int kUserList = 6000;
constexpr const char* kUser = "data/users/user/";

void end_user(CUserMinProfileResp& r) {
  if (!r.viewProfile.empty() && equals_ignoring_case(r.viewProfile, "false")) r.viewable = false;

  // The fixed order of the phone fields is the order of their type codes.
  struct Field {
    TX::CStringT* text;
    std::int32_t type;
  };
  const Field fields[] = {{&r.bussinessPhone, USER_PHONE_BUSINESS},
                          {&r.homePhone, USER_PHONE_HOME},
                          {&r.mobilePhone, USER_PHONE_MOBILE},
                          {&r.orbPhone, USER_PHONE_ORB}};
  std::size_t count = 0;
  for (const Field& f : fields) count += f.text->empty() ? 0 : 1;
  if (count != 0) {
    r.phones.reserve(r.phones.size() + count);
    for (const Field& f : fields) {
      if (f.text->empty()) continue;
      USER_PHONE phone;
      phone.number = std::move(*f.text);
      phone.type = f.type;
      r.phones.push_back(std::move(phone));
    }
  }

  mevhelp::wapi::append_and_reset(r, r.profiles);
  r.orbPhone.clear();
  r.mobilePhone.clear();
  r.homePhone.clear();
  r.bussinessPhone.clear();
  r.viewProfile.clear();
}

}  // namespace

CUserMinProfileResp::CUserMinProfileResp(const TX::CStringT& prefix_path) : prefix(prefix_path) {
  auto path = [this](const char* rest, const char* name) {
    TX::CStringT joined = prefix;
    joined += rest;
    joined += name;
    return joined;
  };
  AddTextSelecter(path("data/", "accessTime_d/"), &accessTime);
  AddTextSelecter(path(kUser, "userID/"), &userID);
  AddTextSelecter(path(kUser, "displayName/"), &displayName);
  AddTextSelecter(path(kUser, "userName/"), &userName);
  AddTextSelecter(path(kUser, "jid/"), &jid);
  AddTextSelecter(path(kUser, "firstName/"), &firstName);
  AddTextSelecter(path(kUser, "lastName/"), &lastName);
  AddTextSelecter(path(kUser, "email/"), &email);
  AddTextSelecter(path(kUser, "jobTitle/"), &jobTitle);
  AddTextSelecter(path(kUser, "viewProfile/"), &viewProfile);
  AddTextSelecter(path(kUser, "picURL/"), &photoURL);
  AddTextSelecter(path(kUser, "bussinessPhone/"), &bussinessPhone);
  AddTextSelecter(path(kUser, "mobilePhone/"), &mobilePhone);
  AddTextSelecter(path(kUser, "orbPhone/"), &orbPhone);
  AddTextSelecter(path(kUser, "homePhone/"), &homePhone);
  AddNodeListEventListener(kUserList, path(kUser, ""));
}

CUserMinProfileResp::CUserMinProfileResp(const CUserMinProfileResp& other) = default;
CUserMinProfileResp& CUserMinProfileResp::operator=(const CUserMinProfileResp& other) = default;
CUserMinProfileResp::~CUserMinProfileResp() = default;

void CUserMinProfileResp::OnEndNodeListEvent(unsigned int id) {
  CXMLWapiMessage::OnEndNodeListEvent(id);
  if (id == kUserList) end_user(*this);
}
