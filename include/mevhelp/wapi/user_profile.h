// User profile responses: full profiles (CUserProfileResp) and the compact directory listing
// (CUserMinProfileResp), each gathered into a list of USER_PROFILE records.
//
// Both classes read every user element under the path prefix given to the constructor. While
// one user element is read, the object's own USER_PROFILE part is the working record; when the
// element closes, the record is appended to `profiles` and reset (viewable 1, everything else
// empty), so nothing of one user leaks into the next.
//
//   CUserProfileResp resp("/zltapi/return/");
//   if (resp.Parse(body) && resp.IsSuccess()) {
//     for (const USER_PROFILE& user : resp.profiles) show(user.displayName, user.phones);
//   }
//
// Text tests (phone, e-mail and address types, viewProfile) ignore ASCII letter case. A copy
// of a response carries the values it holds; it does not parse.
#ifndef MEVHELP_WAPI_USER_PROFILE_H_
#define MEVHELP_WAPI_USER_PROFILE_H_

#include <tx/cstring.h>

#include <cstdint>
#include <vector>

#include "mevhelp/export.h"
#include "mevhelp/wapi/message.h"

// Phone type codes, shared by both responses. The full profile maps its phoneType text
// ("BusinessPhone", "HomePhone", "MobilePhone", "ORBPhone", "BusinessFax", any other: 0); the
// compact profile takes the code from the field that held the number.
enum UserPhoneType : std::int32_t {
  USER_PHONE_OTHER = 0,
  USER_PHONE_BUSINESS = 1,
  USER_PHONE_HOME = 2,
  USER_PHONE_MOBILE = 3,
  USER_PHONE_ORB = 4,
  USER_PHONE_BUSINESS_FAX = 5,
};

// E-mail type codes: "WorkEmail" 1, "HomeEmail" 2, any other text 0.
enum UserEmailType : std::int32_t {
  USER_EMAIL_OTHER = 0,
  USER_EMAIL_WORK = 1,
  USER_EMAIL_HOME = 2,
};

// One phone number of a user. The compact listing fills only number and type.
struct UserPhone {
  TX::CStringT number;
  TX::CStringT displayNumber;
  TX::CStringT countryCode;
  std::int32_t type = USER_PHONE_OTHER;
  bool preferred = false;
};

// One e-mail address of a user.
struct UserEmail {
  TX::CStringT email;
  std::int32_t type = USER_EMAIL_OTHER;
};

// A postal address; the full profile keeps the user's company address in it.
struct UserAddress {
  TX::CStringT country;
  TX::CStringT ISOCountry;
  TX::CStringT state;
  TX::CStringT city;
  TX::CStringT streetLine1;
  TX::CStringT streetLine2;
  TX::CStringT zipcode;
};

// One user's profile. A default record is the reset state: viewable 1, everything else empty.
struct USER_PROFILE {
  bool viewable = true;  // false when the server says the profile may not be shown

  TX::CStringT jid;
  TX::CStringT userName;
  TX::CStringT displayName;
  TX::CStringT firstName;
  TX::CStringT lastName;
  TX::CStringT reserved1;  // reserved1, reserved2 and reserved3 are filled by no response
  TX::CStringT reserved2;
  TX::CStringT email;
  TX::CStringT photoURL;
  TX::CStringT reserved3;
  TX::CStringT userID;

  TX::CStringT businessUnit;
  TX::CStringT jobTitle;
  TX::CStringT companyName;
  TX::CStringT websiteURL;

  UserAddress companyAddress;

  std::vector<UserPhone> phones;  // document order (compact listing: types 1, 2, 3, 4)
  std::vector<UserEmail> emails;  // document order
};

// Full profiles: every `prefix` + "user/" element, with its ext/ZLT details, typed phone
// numbers and e-mail addresses, and the address whose addressType is "CompanyAddr" (the last
// such one wins; other addresses are not kept).
//
// viewable is 0 when viewProfile is "false", and also when viewProfile is neither "true" nor
// "false" and the user has no ext/ZLT element; otherwise 1.
class MEVHELP_API CUserProfileResp : public CXMLWapiMessage, public USER_PROFILE {
 public:
  // `prefix` is absolute and ends in "/", for example "/zltapi/return/".
  explicit CUserProfileResp(const TX::CStringT& prefix);
  CUserProfileResp(const CUserProfileResp& other);
  CUserProfileResp& operator=(const CUserProfileResp& other);
  ~CUserProfileResp() override;

  void OnEndNodeListEvent(unsigned int id) override;

  TX::CStringT prefix;

  // Working state of the user being read.
  TX::CStringT viewProfile;

 private:
  // Whether the user being read has an ext/ZLT element. Parser state, not a value for the
  // application; it keeps its one-byte slot between viewProfile and phoneType, so the public
  // members lie where client modules built against this layout expect them.
  bool ext_seen_ = false;

 public:
  TX::CStringT phoneType;
  TX::CStringT number;
  TX::CStringT preferred;
  TX::CStringT displayNumber;
  TX::CStringT countryCode;
  TX::CStringT addressType;
  TX::CStringT streetLine1;
  TX::CStringT streetLine2;
  TX::CStringT city;
  TX::CStringT state;
  TX::CStringT zipcode;
  TX::CStringT country;
  TX::CStringT ISOCountry;
  TX::CStringT emailType;
  // The text of the e-mail element being read (an entry of `emails`). It hides the user's own
  // address, USER_PROFILE::email ("user/email/"): read that one as resp.USER_PROFILE::email,
  // or as profiles[i].email once the user is stored.
  TX::CStringT email;

  std::vector<USER_PROFILE> profiles;  // one per user element, document order
};

// The compact directory listing: every `prefix` + "data/users/user/" element, with up to four
// phone numbers (business, home, mobile, ORB: appended in that order when not empty), and the
// listing's access time. viewable is 0 only when viewProfile is "false".
class MEVHELP_API CUserMinProfileResp : public CXMLWapiMessage, public USER_PROFILE {
 public:
  // `prefix` is absolute and ends in "/", for example "/zltapi/return/".
  explicit CUserMinProfileResp(const TX::CStringT& prefix);
  CUserMinProfileResp(const CUserMinProfileResp& other);
  CUserMinProfileResp& operator=(const CUserMinProfileResp& other);
  ~CUserMinProfileResp() override;

  void OnEndNodeListEvent(unsigned int id) override;

  TX::CStringT prefix;

  // Working state of the user being read.
  TX::CStringT viewProfile;
  TX::CStringT bussinessPhone;
  TX::CStringT mobilePhone;
  TX::CStringT orbPhone;
  TX::CStringT homePhone;

  TX::CStringT accessTime;  // text of prefix + "data/accessTime_d/"

  std::vector<USER_PROFILE> profiles;  // one per user element, document order
};

#endif  // MEVHELP_WAPI_USER_PROFILE_H_
