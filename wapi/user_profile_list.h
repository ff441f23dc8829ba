// Moving a finished working record into a profile list.
#ifndef MEVHELP_WAPI_USER_PROFILE_LIST_H_
#define MEVHELP_WAPI_USER_PROFILE_LIST_H_

#include <utility>
#include <vector>

#include "mevhelp/wapi/user_profile.h"

namespace mevhelp::wapi {

// Moves `from` into the empty `to` when it holds something, and leaves `from` empty.
template <class Container>
void take(Container& from, Container& to) {
  if (from.empty()) return;
  to = std::move(from);
  from = Container();  // a moved-from container is empty in practice; this makes it certain
}

// Appends `working` to `profiles` and leaves `working` in the reset state (viewable 1,
// every text and list empty). The new entry starts empty and takes over only the texts and
// lists that hold something: most of a listing's texts are empty, so this costs far less than
// moving the whole record. Heap buffers move, never copy.
inline void append_and_reset(USER_PROFILE& working, std::vector<USER_PROFILE>& profiles) {
  USER_PROFILE& stored = profiles.emplace_back();
  stored.viewable = working.viewable;
  working.viewable = true;
  static constexpr TX::CStringT USER_PROFILE::*kTexts[] = {
      &USER_PROFILE::jid,       &USER_PROFILE::userName,    &USER_PROFILE::displayName,
      &USER_PROFILE::firstName, &USER_PROFILE::lastName,    &USER_PROFILE::reserved1,
      &USER_PROFILE::reserved2, &USER_PROFILE::email,       &USER_PROFILE::photoURL,
      &USER_PROFILE::reserved3, &USER_PROFILE::userID,      &USER_PROFILE::businessUnit,
      &USER_PROFILE::jobTitle,  &USER_PROFILE::companyName, &USER_PROFILE::websiteURL};
  for (TX::CStringT USER_PROFILE::*text : kTexts) {
    take(working.*text, stored.*text);
  }
  static constexpr TX::CStringT UserAddress::*kAddress[] = {
      &UserAddress::country, &UserAddress::ISOCountry,  &UserAddress::state,
      &UserAddress::city,    &UserAddress::streetLine1, &UserAddress::streetLine2,
      &UserAddress::zipcode};
  for (TX::CStringT UserAddress::*text : kAddress) {
    take(working.companyAddress.*text, stored.companyAddress.*text);
  }
  take(working.phones, stored.phones);
  take(working.emails, stored.emails);
}

}  // namespace mevhelp::wapi

#endif  // MEVHELP_WAPI_USER_PROFILE_LIST_H_
