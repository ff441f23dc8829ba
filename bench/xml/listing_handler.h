// ListingHandler: the reader with the selectors the compact profile listing registers
// (fifteen texts and one node list), counting what it reads, so that a benchmark measures
// the reader itself on bench_xml::user_listing().
#ifndef BENCH_XML_LISTING_HANDLER_H_
#define BENCH_XML_LISTING_HANDLER_H_

#include <xmlevents/xmlhandler.h>

#include <cstddef>
#include <iterator>

#include "xml/user_listing.h"

namespace bench_xml {

class ListingHandler : public XMLEV::CXMLHandler {
 public:
  ListingHandler() : CXMLHandler(nullptr) {
    const TX::CStringT prefix = bench_xml::kListingPrefix;
    const TX::CStringT user = prefix + "data/users/user/";
    AddTextSelecter(prefix + "data/accessTime_d/", &access_time);
    const char* names[] = {"userID",         "displayName", "userName", "jid",         "firstName",
                           "lastName",       "email",       "jobTitle", "viewProfile", "picURL",
                           "bussinessPhone", "mobilePhone", "orbPhone", "homePhone"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
      AddTextSelecter(user + names[i] + "/", &texts[i]);
    }
    AddNodeListEventListener(6000, user);
  }
  void OnEndNodeListEvent(unsigned int id) override {
    if (id != 6000) return;
    ++users;
    for (auto& t : texts) {
      bytes += t.size();
      t.clear();
    }
  }

  TX::CStringT access_time;
  TX::CStringT texts[14];
  std::size_t users = 0;
  std::size_t bytes = 0;
};

}  // namespace bench_xml

#endif  // BENCH_XML_LISTING_HANDLER_H_
