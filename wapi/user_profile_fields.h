// The field tables of the user profile responses and of their records (field_table.h).
#ifndef MEVHELP_WAPI_USER_PROFILE_FIELDS_H_
#define MEVHELP_WAPI_USER_PROFILE_FIELDS_H_

#include "mevhelp/wapi/user_profile.h"
#include "wapi/field_table.h"
#include "wapi/message_fields.h"

namespace mevhelp::wapi {

// Pairs the names of the profile records and responses with their data members, one table for each
// type. A plain record such as UserPhone has just a table. Each of the two responses also has a
// Layout that lists its parts: the common message, the USER_PROFILE it fills while parsing, and
// its own members. A response table therefore lists what the response itself adds, and the
// profile's texts stay in the USER_PROFILE table.
template <>
struct Fields<UserPhone> {
  using T = UserPhone;
  static constexpr auto kTable = field_table(
      "UserPhone", MEVHELP_FIELD(T, number), MEVHELP_FIELD(T, displayNumber),
      MEVHELP_FIELD(T, countryCode), MEVHELP_FIELD(T, type), MEVHELP_FIELD(T, preferred));
};

template <>
struct Fields<UserEmail> {
  using T = UserEmail;
  static constexpr auto kTable =
      field_table("UserEmail", MEVHELP_FIELD(T, email), MEVHELP_FIELD(T, type));
};

template <>
struct Fields<UserAddress> {
  using T = UserAddress;
  static constexpr auto kTable =
      field_table("UserAddress", MEVHELP_FIELD(T, country), MEVHELP_FIELD(T, ISOCountry),
                  MEVHELP_FIELD(T, state), MEVHELP_FIELD(T, city), MEVHELP_FIELD(T, streetLine1),
                  MEVHELP_FIELD(T, streetLine2), MEVHELP_FIELD(T, zipcode));
};

template <>
struct Fields<USER_PROFILE> {
  using T = USER_PROFILE;
  // The last three entries hold records, not texts: companyAddress is one UserAddress, while
  // phones and emails are lists of the records tabled above.
  static constexpr auto kTable = field_table(
      "USER_PROFILE", MEVHELP_FIELD(T, viewable), MEVHELP_FIELD(T, jid), MEVHELP_FIELD(T, userName),
      MEVHELP_FIELD(T, displayName), MEVHELP_FIELD(T, firstName), MEVHELP_FIELD(T, lastName),
      MEVHELP_FIELD(T, reserved1), MEVHELP_FIELD(T, reserved2), MEVHELP_FIELD(T, email),
      MEVHELP_FIELD(T, photoURL), MEVHELP_FIELD(T, reserved3), MEVHELP_FIELD(T, userID),
      MEVHELP_FIELD(T, businessUnit), MEVHELP_FIELD(T, jobTitle), MEVHELP_FIELD(T, companyName),
      MEVHELP_FIELD(T, websiteURL), MEVHELP_FIELD(T, companyAddress), MEVHELP_FIELD(T, phones),
      MEVHELP_FIELD(T, emails));
};

template <>
struct Fields<CUserProfileResp> {
  using T = CUserProfileResp;
  // T::email here is the response's own working text for a nested email element. It hides
  // USER_PROFILE::email, which the USER_PROFILE table covers, so the two entries named email reach
  // different members.
  static constexpr auto kTable = field_table(
      "CUserProfileResp", MEVHELP_FIELD(T, prefix), MEVHELP_FIELD(T, viewProfile),
      MEVHELP_FIELD(T, phoneType), MEVHELP_FIELD(T, number), MEVHELP_FIELD(T, preferred),
      MEVHELP_FIELD(T, displayNumber), MEVHELP_FIELD(T, countryCode), MEVHELP_FIELD(T, addressType),
      MEVHELP_FIELD(T, streetLine1), MEVHELP_FIELD(T, streetLine2), MEVHELP_FIELD(T, city),
      MEVHELP_FIELD(T, state), MEVHELP_FIELD(T, zipcode), MEVHELP_FIELD(T, country),
      MEVHELP_FIELD(T, ISOCountry), MEVHELP_FIELD(T, emailType), MEVHELP_FIELD(T, email),
      MEVHELP_FIELD(T, profiles));
};

// USER_PROFILE has to be among the parts, since userID, the names and the other profile texts
// appear in its table and not in the one above.
template <>
struct Layout<CUserProfileResp> {
  using Parts = PartList<CXMLWapiMessage, USER_PROFILE, CUserProfileResp>;
};

template <>
struct Fields<CUserMinProfileResp> {
  using T = CUserMinProfileResp;
  // The spelling bussinessPhone matches both the member and the element name in the selector path.
  static constexpr auto kTable = field_table(
      "CUserMinProfileResp", MEVHELP_FIELD(T, prefix), MEVHELP_FIELD(T, viewProfile),
      MEVHELP_FIELD(T, bussinessPhone), MEVHELP_FIELD(T, mobilePhone), MEVHELP_FIELD(T, orbPhone),
      MEVHELP_FIELD(T, homePhone), MEVHELP_FIELD(T, accessTime), MEVHELP_FIELD(T, profiles));
};

template <>
struct Layout<CUserMinProfileResp> {
  using Parts = PartList<CXMLWapiMessage, USER_PROFILE, CUserMinProfileResp>;
};

}  // namespace mevhelp::wapi

#endif  // MEVHELP_WAPI_USER_PROFILE_FIELDS_H_
