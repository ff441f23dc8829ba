// A generated directory listing in the shape the server sends for the compact user
// profiles: under <zltapi><return><data>, an access time and <users> with one <user> element
// per user, each with the fourteen texts a profile reads plus some it does not.
//
//   const std::string& doc = bench_xml::user_listing();  // 60,000 users, about 20 MB
//
// The text is the same on every call and in every program, so benchmarks that share it
// compare like with like.
#ifndef BENCH_XML_USER_LISTING_H_
#define BENCH_XML_USER_LISTING_H_

#include <cstddef>
#include <string>

namespace bench_xml {

inline constexpr const char* kListingPrefix = "/zltapi/return/";
inline constexpr std::size_t kListingUsers = 60000;

// The listing of `users` users; the default one is built once and kept.
inline std::string make_user_listing(std::size_t users) {
  std::string doc;
  doc.reserve(users * 340 + 512);
  doc +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zltapi>\n"
      "<response><result>success</result><exceptionID>0</exceptionID></response>\n"
      "<return><data><accessTime_d>2026-12-22T16:00:00Z</accessTime_d>\n<users>\n";
  for (std::size_t i = 0; i < users; ++i) {
    const std::string n = std::to_string(i);
    // Most users leave some texts empty, as real directories do.
    doc += "<user><userID>" + n + "</userID><displayName>U " + n + "</displayName><userName>u" + n +
           "</userName><jid>u" + n + "@x.io</jid><firstName>F" + n + "</firstName><lastName>L" + n +
           "</lastName><email/><jobTitle/><viewProfile>1</viewProfile><picURL/>"
           "<bussinessPhone>" +
           n +
           "</bussinessPhone><mobilePhone/><orbPhone/><homePhone/><presence>available</presence></"
           "user>\n";
  }
  doc += "</users></data></return>\n</zltapi>\n";
  return doc;
}

inline const std::string& user_listing() {
  static const std::string doc = make_user_listing(kListingUsers);
  return doc;
}

}  // namespace bench_xml

#endif  // BENCH_XML_USER_LISTING_H_
