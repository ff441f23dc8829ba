// CUserProfileResp: full user profiles.
#include <utility>

#include "mevhelp/wapi/user_profile.h"
#include "utils/text/ascii_case.h"
#include "wapi/user_profile_list.h"

namespace {

using mevhelp::utils::equals_ignoring_case;

constexpr unsigned int kUserList = 5000;
constexpr unsigned int kExtList = 5001;
constexpr unsigned int kPhoneList = 5002;
constexpr unsigned int kEmailList = 5003;
constexpr unsigned int kAddressList = 5004;

constexpr const char* kUser = "user/";
constexpr const char* kExt = "user/ext/ZLT/";
constexpr const char* kAddress = "user/ext/ZLT/profile/addresses/address/";
constexpr const char* kPhone = "user/ext/ZLT/profile/phoneNumbers/phoneNumber/";
constexpr const char* kEmail = "user/ext/ZLT/profile/emails/email/";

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

void end_phone(CUserProfileResp& r) {
  USER_PHONE phone;
  phone.number = std::move(r.number);
  phone.displayNumber = std::move(r.displayNumber);
  phone.countryCode = std::move(r.countryCode);
  phone.type = phone_type_code(r.phoneType);
  phone.preferred = equals_ignoring_case(r.preferred, "true");
  r.phones.push_back(std::move(phone));
  r.countryCode.clear();
  r.displayNumber.clear();
  r.preferred.clear();
  r.number.clear();
  r.phoneType.clear();
}

void end_email(CUserProfileResp& r) {
  USER_EMAIL record;
  record.email = std::move(r.email);
  record.type = email_type_code(r.emailType);
  r.emails.push_back(std::move(record));
  r.email.clear();
  r.emailType.clear();
}

void end_address(CUserProfileResp& r) {
  if (equals_ignoring_case(r.addressType, "CompanyAddr")) {
    USER_ADDRESS& a = r.companyAddress;
    a.country = std::move(r.country);
    a.state = std::move(r.state);
    a.city = std::move(r.city);
    a.streetLine1 = std::move(r.streetLine1);
    a.streetLine2 = std::move(r.streetLine2);
    a.zipcode = std::move(r.zipcode);
    a.ISOCountry = std::move(r.ISOCountry);
  }
  for (TX::CStringT* text : {&r.addressType, &r.streetLine1, &r.streetLine2, &r.city, &r.state,
                             &r.zipcode, &r.country, &r.ISOCountry}) {
    text->clear();
  }
}

// `ext_seen`: whether the user had an ext/ZLT element.
void end_user(CUserProfileResp& r, bool ext_seen) {
  if (equals_ignoring_case(r.viewProfile, "false")) {
    r.viewable = false;
  } else if (!equals_ignoring_case(r.viewProfile, "true") && !ext_seen) {
    r.viewable = false;
  }
  mevhelp::wapi::append_and_reset(r, r.profiles);
  r.viewProfile.clear();
}

}  // namespace

CUserProfileResp::CUserProfileResp(const TX::CStringT& prefix_path) : prefix(prefix_path) {
  auto path = [this](const char* rest, const char* name) {
    TX::CStringT joined = prefix;
    joined += rest;
    joined += name;
    return joined;
  };
  AddTextSelecter(path(kUser, "userID/"), &userID);
  AddTextSelecter(path(kUser, "displayName/"), &displayName);
  AddTextSelecter(path(kUser, "userName/"), &userName);
  AddTextSelecter(path(kUser, "email/"), &static_cast<USER_PROFILE&>(*this).email);
  AddTextSelecter(path(kUser, "jid/"), &jid);
  AddTextSelecter(path(kUser, "viewProfile/"), &viewProfile);
  AddTextSelecter(path(kExt, "firstName/"), &firstName);
  AddTextSelecter(path(kExt, "lastName/"), &lastName);
  AddTextSelecter(path(kExt, "photos/photo/url/"), &photoURL);
  AddTextSelecter(path(kExt, "companyName/"), &companyName);
  AddTextSelecter(path(kExt, "jobTitle/"), &jobTitle);
  AddTextSelecter(path(kExt, "websiteURL/"), &websiteURL);
  AddTextSelecter(path(kExt, "businessUnit/"), &businessUnit);
  AddNodeListEventListener(kExtList, path(kExt, ""));

  AddTextSelecter(path(kAddress, "addressType/"), &addressType);
  AddTextSelecter(path(kAddress, "streetLine1/"), &streetLine1);
  AddTextSelecter(path(kAddress, "streetLine2/"), &streetLine2);
  AddTextSelecter(path(kAddress, "city/"), &city);
  AddTextSelecter(path(kAddress, "state/"), &state);
  AddTextSelecter(path(kAddress, "zipcode/"), &zipcode);
  AddTextSelecter(path(kAddress, "country/"), &country);
  AddTextSelecter(path(kAddress, "ISOCountry/"), &ISOCountry);
  AddNodeListEventListener(kAddressList, path(kAddress, ""));

  AddTextSelecter(path(kPhone, "phoneType/"), &phoneType);
  AddTextSelecter(path(kPhone, "number/"), &number);
  AddTextSelecter(path(kPhone, "displayNumber/"), &displayNumber);
  AddTextSelecter(path(kPhone, "countryCode/"), &countryCode);
  AddTextSelecter(path(kPhone, "preferred/"), &preferred);
  AddNodeListEventListener(kPhoneList, path(kPhone, ""));

  AddTextSelecter(path(kEmail, "emailType/"), &emailType);
  AddTextSelecter(path(kEmail, "email/"), &email);
  AddNodeListEventListener(kEmailList, path(kEmail, ""));

  AddNodeListEventListener(kUserList, path(kUser, ""));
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
      ext_seen_ = true;
      break;
    case kUserList:
      end_user(*this, ext_seen_);
      ext_seen_ = false;
      break;
    default:
      break;
  }
}
