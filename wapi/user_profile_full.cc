// CUserProfileResp: full user profiles.
#include <utility>

#include "mevhelp/wapi/user_profile.h"
#include "utils/text/ascii_case.h"
#include "wapi/selector_table.h"
#include "wapi/user_profile_list.h"

namespace {

using mevhelp::utils::equals_ignoring_case;

// Builds a list of user profiles from the parser's events, with the response itself as the working
// record. Selectors write texts into members of the response, and the end of a phone, email or
// address node turns those texts into part of the current user. The end of a user node settles
// whether the profile is viewable, then moves the record into profiles. Nested nodes have to end
// before their user does, as XML nesting ensures, and each handler empties the texts it used so
// that nothing leaks into the next node.
constexpr unsigned int kUserList = 5000;
constexpr unsigned int kExtList = 5001;
constexpr unsigned int kPhoneList = 5002;
constexpr unsigned int kEmailList = 5003;
constexpr unsigned int kAddressList = 5004;

using R = CUserProfileResp;

// Adjacent literals join into one path: MEV_EMAIL "email/" gives
// "user/ext/ZLT/profile/emails/email/email/". The three paths lie inside user/ext/ZLT/, so these
// nodes end before the ext node does.
#define MEV_ADDRESS "user/ext/ZLT/profile/addresses/address/"
#define MEV_PHONE "user/ext/ZLT/profile/phoneNumbers/phoneNumber/"
#define MEV_EMAIL "user/ext/ZLT/profile/emails/email/"

// The text selectors and node lists, in registration order.
const mevhelp::wapi::Selector<R> kSelectors[] = {
    {"user/userID/", &R::userID},
    {"user/displayName/", &R::displayName},
    {"user/userName/", &R::userName},
    {"user/email/", &USER_PROFILE::email},
    {"user/jid/", &R::jid},
    {"user/viewProfile/", &R::viewProfile},
    {"user/ext/ZLT/firstName/", &R::firstName},
    {"user/ext/ZLT/lastName/", &R::lastName},
    {"user/ext/ZLT/photos/photo/url/", &R::photoURL},
    {"user/ext/ZLT/companyName/", &R::companyName},
    {"user/ext/ZLT/jobTitle/", &R::jobTitle},
    {"user/ext/ZLT/websiteURL/", &R::websiteURL},
    {"user/ext/ZLT/businessUnit/", &R::businessUnit},
    {"user/ext/ZLT/", nullptr, kExtList},

    {MEV_ADDRESS "addressType/", &R::addressType},
    {MEV_ADDRESS "streetLine1/", &R::streetLine1},
    {MEV_ADDRESS "streetLine2/", &R::streetLine2},
    {MEV_ADDRESS "city/", &R::city},
    {MEV_ADDRESS "state/", &R::state},
    {MEV_ADDRESS "zipcode/", &R::zipcode},
    {MEV_ADDRESS "country/", &R::country},
    {MEV_ADDRESS "ISOCountry/", &R::ISOCountry},
    {MEV_ADDRESS, nullptr, kAddressList},

    {MEV_PHONE "phoneType/", &R::phoneType},
    {MEV_PHONE "number/", &R::number},
    {MEV_PHONE "displayNumber/", &R::displayNumber},
    {MEV_PHONE "countryCode/", &R::countryCode},
    {MEV_PHONE "preferred/", &R::preferred},
    {MEV_PHONE, nullptr, kPhoneList},

    {MEV_EMAIL "emailType/", &R::emailType},
    {MEV_EMAIL "email/", &R::email},
    {MEV_EMAIL, nullptr, kEmailList},

    {"user/", nullptr, kUserList},
};

#undef MEV_ADDRESS
#undef MEV_PHONE
#undef MEV_EMAIL

// Turns the phoneType text into its code, ignoring case. An empty or unknown text gives
// USER_PHONE_OTHER, so a phone is kept whatever its type says.
std::int32_t phone_type_code(const TX::CStringT& text) {
  if (equals_ignoring_case(text, "BusinessPhone")) return USER_PHONE_BUSINESS;
  if (equals_ignoring_case(text, "MobilePhone")) return USER_PHONE_MOBILE;
  if (equals_ignoring_case(text, "ORBPhone")) return USER_PHONE_ORB;
  if (equals_ignoring_case(text, "BusinessFax")) return USER_PHONE_BUSINESS_FAX;
  if (equals_ignoring_case(text, "HomePhone")) return USER_PHONE_HOME;
  return USER_PHONE_OTHER;
}

std::int32_t email_type_code(const TX::CStringT& text) {
  if (equals_ignoring_case(text, "WorkEmail")) return USER_EMAIL_WORK;
  if (equals_ignoring_case(text, "HomeEmail")) return USER_EMAIL_HOME;
  return USER_EMAIL_OTHER;
}

// Adds one phone to the current user, even when its number is empty. An absent preferred text
// counts as false, because only "true" sets the flag.
void end_phone(CUserProfileResp& r) {
  UserPhone phone;
  phone.number = std::move(r.number);
  phone.displayNumber = std::move(r.displayNumber);
  phone.countryCode = std::move(r.countryCode);
  phone.type = phone_type_code(r.phoneType);
  phone.preferred = equals_ignoring_case(r.preferred, "true");
  r.phones.push_back(std::move(phone));
  // A moved-from text has an unspecified value, and phoneType and preferred were only read.
  // Without these calls a phone lacking a countryCode could take the previous one's.
  r.countryCode.clear();
  r.displayNumber.clear();
  r.preferred.clear();
  r.number.clear();
  r.phoneType.clear();
}

void end_email(CUserProfileResp& r) {
  UserEmail record;
  record.email = std::move(r.email);
  record.type = email_type_code(r.emailType);
  r.emails.push_back(std::move(record));
  r.email.clear();
  r.emailType.clear();
}

// Keeps only an address of type CompanyAddr; the texts of other types are dropped. A second
// company address replaces all seven texts of the first, including with empty ones.
void end_address(CUserProfileResp& r) {
  if (equals_ignoring_case(r.addressType, "CompanyAddr")) {
    UserAddress& a = r.companyAddress;
    a.country = std::move(r.country);
    a.state = std::move(r.state);
    a.city = std::move(r.city);
    a.streetLine1 = std::move(r.streetLine1);
    a.streetLine2 = std::move(r.streetLine2);
    a.zipcode = std::move(r.zipcode);
    a.ISOCountry = std::move(r.ISOCountry);
  }
  // Runs for dropped addresses too, so that their texts do not show up in a company address that
  // follows.
  for (TX::CStringT* text : {&r.addressType, &r.streetLine1, &r.streetLine2, &r.city, &r.state,
                             &r.zipcode, &r.country, &r.ISOCountry}) {
    text->clear();
  }
}

// `ext_seen`: whether the user had an ext/ZLT element.
void end_user(CUserProfileResp& r, bool ext_seen) {
  // "false" hides the profile; so does anything but "true" from a user without an ext element.
  if (equals_ignoring_case(r.viewProfile, "false") ||
      (!equals_ignoring_case(r.viewProfile, "true") && !ext_seen)) {
    // With an empty viewProfile, a user that had an ext element stays viewable and one without it
    // is hidden.
    r.viewable = false;
  }
  // Has to come after viewable is settled: this call copies the flag into the stored profile and
  // sets the working one back to true.
  mevhelp::wapi::append_and_reset(r, r.profiles);
  // viewProfile is not part of USER_PROFILE, so append_and_reset leaves it alone; a "false" left
  // here would hide the next user as well.
  r.viewProfile.clear();
}

}  // namespace

CUserProfileResp::CUserProfileResp(const TX::CStringT& prefix_path) : prefix(prefix_path) {
  mevhelp::wapi::register_selectors(*this, prefix, kSelectors);
}

CUserProfileResp::CUserProfileResp(const CUserProfileResp& other) = default;
CUserProfileResp& CUserProfileResp::operator=(const CUserProfileResp& other) = default;
CUserProfileResp::~CUserProfileResp() = default;

void CUserProfileResp::OnEndNodeListEvent(unsigned int id) {
  CXMLWapiMessage::OnEndNodeListEvent(id);
  switch (id) {
    case kPhoneList:
      end_phone(*this);
      break;
    case kEmailList:
      end_email(*this);
      break;
    case kAddressList:
      end_address(*this);
      break;
    case kExtList:
      // Only noted here, since the decision that needs it falls at the end of the user node, which
      // closes later.
      ext_seen_ = true;
      break;
    case kUserList:
      end_user(*this, ext_seen_);
      // Cleared for each user, or one ext element would count for all the users after it.
      ext_seen_ = false;
      break;
    default:
      break;
  }
}
