// Moving a finished working record into a profile list.
#ifndef MEVHELP_WAPI_USER_PROFILE_LIST_H_
#define MEVHELP_WAPI_USER_PROFILE_LIST_H_

#include <utility>
#include <vector>

#include "mevhelp/wapi/user_profile.h"

namespace mevhelp::wapi {

// Appends `working` to `profiles` and leaves `working` in the reset state (viewable 1,
// every text and list empty). The texts move rather than copy: the working record's buffers
// become the stored profile's, and the record starts the next user with fresh ones.
inline void append_and_reset(USER_PROFILE& working, std::vector<USER_PROFILE>& profiles) {
  profiles.push_back(std::move(working));
  working.viewable = true;
  for (TX::CStringT* text : {&working.jid,
                             &working.userName,
                             &working.displayName,
                             &working.firstName,
                             &working.lastName,
                             &working.reserved1,
                             &working.reserved2,
                             &working.email,
                             &working.photoURL,
                             &working.reserved3,
                             &working.userID,
                             &working.businessUnit,
                             &working.jobTitle,
                             &working.companyName,
                             &working.websiteURL,
                             &working.companyAddress.country,
                             &working.companyAddress.ISOCountry,
                             &working.companyAddress.state,
                             &working.companyAddress.city,
                             &working.companyAddress.streetLine1,
                             &working.companyAddress.streetLine2,
                             &working.companyAddress.zipcode}) {
    text->clear();  // a moved-from string is empty in practice; this makes it certain
  }
  working.phones.clear();  // moved-from vectors are empty; clear() keeps that explicit
  working.emails.clear();
}

}  // namespace mevhelp::wapi

#endif  // MEVHELP_WAPI_USER_PROFILE_LIST_H_
