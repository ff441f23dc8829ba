// Filling a profile list: room for the whole listing at once, and moving a finished working
// record into it.
#ifndef MEVHELP_WAPI_USER_PROFILE_LIST_H_
#define MEVHELP_WAPI_USER_PROFILE_LIST_H_

#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "mevhelp/wapi/user_profile.h"
#include "port/port.h"

namespace mevhelp::wapi {

// How many user elements `document` holds, counted as "<user" followed by '>', '/' or a
// blank over its bytes: users elsewhere in the document count too, and a document in UTF-16
// counts none. Quick: it looks only at the bytes 'u'.
inline std::size_t count_user_elements(std::string_view document) {
  const auto ends_name = [](char c) {
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
  };
  std::size_t count = 0;
  const char* const end = document.data() + document.size();
  for (const char* at = document.data() + 1; end - at > 4; ++at) {
    at = static_cast<const char*>(std::memchr(at, 'u', static_cast<std::size_t>(end - at - 4)));
    if (at == nullptr) break;
    if (at[-1] == '<' && at[1] == 's' && at[2] == 'e' && at[3] == 'r' && ends_name(at[4])) ++count;
  }
  return count;
}

// Reserves room for every user `document` holds, when the first user ends: a list that grew
// by doubling would, at its last growth, hold the old records and room for twice as many at
// once (about 1.5 times what the records need), and move every record it held. All of that
// room is filled during the parse, so large pages back it where the system has them: small
// pages would take a page fault for every five records or so.
inline void reserve_for_listing(std::vector<USER_PROFILE>& profiles, std::string_view document) {
  if (!profiles.empty()) return;
  const std::size_t users = count_user_elements(document);
  if (users <= profiles.capacity()) return;
  profiles.reserve(users);
  mevhelp::port::prefer_large_pages(profiles.data(), profiles.capacity() * sizeof(USER_PROFILE));
}

// Moves `from` into the empty `to` when it holds something, and leaves `from` empty. A move
// assignment, which the compiler sees whole, not a swap: the standard library keeps the swap
// of strings out of line, and it is made for two strings that both hold something.
template <class Container>
void take(Container& from, Container& to) {
  if (from.empty()) return;
  to = std::move(from);
  // A moved-from container is valid but unspecified: clear() makes it empty.
  from.clear();  // NOLINT(bugprone-use-after-move)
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
