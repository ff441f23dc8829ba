// CUserMinProfileResp: the compact directory listing.
#include <cstddef>
#include <utility>

#include "mevhelp/wapi/user_profile.h"
#include "utils/text/ascii_case.h"
#include "wapi/selector_table.h"
#include "wapi/user_profile_list.h"

namespace {

using mevhelp::utils::equals_ignoring_case;

// Builds the compact user list from the parser's events. Selectors write each user's texts into
// the response, which serves as the working record, and the end of a user node turns the four
// phone texts into phone records and moves the profile into profiles. The accessTime text lies
// outside the user elements, so it belongs to the whole response and is not reset between users.
constexpr unsigned int kUserList = 6000;

using R = CUserMinProfileResp;

// The text selectors and the node list, in registration order.
const mevhelp::wapi::Selector<R> kSelectors[] = {
    {"data/accessTime_d/", &R::accessTime},
    {"data/users/user/userID/", &R::userID},
    {"data/users/user/displayName/", &R::displayName},
    {"data/users/user/userName/", &R::userName},
    {"data/users/user/jid/", &R::jid},
    {"data/users/user/firstName/", &R::firstName},
    {"data/users/user/lastName/", &R::lastName},
    {"data/users/user/email/", &R::email},
    {"data/users/user/jobTitle/", &R::jobTitle},
    {"data/users/user/viewProfile/", &R::viewProfile},
    {"data/users/user/picURL/", &R::photoURL},
    {"data/users/user/bussinessPhone/", &R::bussinessPhone},
    {"data/users/user/mobilePhone/", &R::mobilePhone},
    {"data/users/user/orbPhone/", &R::orbPhone},
    {"data/users/user/homePhone/", &R::homePhone},
    {"data/users/user/", nullptr, kUserList},
};

// An empty viewProfile leaves the user viewable; only "false" hides it.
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
  // Counts the filled phone texts first, so that the list allocates at most once. With only
  // bussinessPhone and orbPhone filled, count is 2 and the records come out as business, then ORB.
  std::size_t count = 0;
  for (const Field& f : fields) count += f.text->empty() ? 0 : 1;
  if (count != 0) {
    r.phones.reserve(r.phones.size() + count);
    for (const Field& f : fields) {
      if (f.text->empty()) continue;
      UserPhone& phone = r.phones.emplace_back();
      // Only the number and the type are set here; the listing has no separate display number or
      // country code.
      mevhelp::wapi::take(*f.text, phone.number);
      phone.type = f.type;
    }
  }

  // The phones must be in r.phones by now, because this call moves that list into the stored
  // profile and leaves the working one empty.
  mevhelp::wapi::append_and_reset(r, r.profiles);
  r.orbPhone.clear();
  r.mobilePhone.clear();
  r.homePhone.clear();
  r.bussinessPhone.clear();
  // append_and_reset does not touch viewProfile, so a "false" kept here would also hide the next
  // user.
  r.viewProfile.clear();
}

}  // namespace

CUserMinProfileResp::CUserMinProfileResp(const TX::CStringT& prefix_path) : prefix(prefix_path) {
  mevhelp::wapi::register_selectors(*this, prefix, kSelectors);
}

CUserMinProfileResp::CUserMinProfileResp(const CUserMinProfileResp& other) = default;
CUserMinProfileResp& CUserMinProfileResp::operator=(const CUserMinProfileResp& other) = default;
CUserMinProfileResp::~CUserMinProfileResp() = default;

void CUserMinProfileResp::OnEndNodeListEvent(unsigned int id) {
  CXMLWapiMessage::OnEndNodeListEvent(id);
  if (id != kUserList) return;
  // Must run before end_user: it reserves only while profiles is still empty, so it does its work
  // when the first user ends and returns at once for later ones.
  mevhelp::wapi::reserve_for_listing(profiles, Document());
  end_user(*this);
}
