// CUserMinProfileResp: the compact directory listing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "mevhelp/wapi/user_profile.h"
#include "wapi/documents.h"

namespace {

using wapi_test::element;
using wapi_test::in_return;
using wapi_test::read_document;

const TX::CStringT kPrefix("/zltapi/return/");

// Wraps ready-made user elements in the users list of one answer, after an access time, so a test
// writes only the part it is about.
std::string listing(const std::string& users) {
  return in_return("<data><accessTime_d>t0</accessTime_d><users>" + users + "</users></data>");
}

// (type, number) pairs, the shape the tests compare phones in.
std::vector<std::pair<std::int32_t, std::string>> phones_of(const USER_PROFILE& user) {
  std::vector<std::pair<std::int32_t, std::string>> out;
  for (const UserPhone& p : user.phones) {
    // The compact listing gives a phone only its type and number, so the other members must keep
    // their initial values. EXPECT_ is needed here because ASSERT_ works only in functions that
    // return void.
    EXPECT_EQ(p.displayNumber, "");
    EXPECT_EQ(p.countryCode, "");
    EXPECT_FALSE(p.preferred);
    out.emplace_back(p.type, p.number);
  }
  return out;
}

TEST(UserMinProfileTest, ReadsEveryFieldOfSeveralUsers) {
  CUserMinProfileResp resp(kPrefix);
  ASSERT_TRUE(resp.Parse(read_document("wapi_profile/min_profiles.xml"))) << resp.ErrorMessage();
  EXPECT_EQ(resp.IsSuccess(), 1);
  EXPECT_EQ(resp.accessTime, "2026-12-22T16:00:00.000Z");
  // Stops the test if a record is missing, since the lines below index the list.
  ASSERT_EQ(resp.profiles.size(), 3u);

  const USER_PROFILE& erin = resp.profiles[0];
  EXPECT_TRUE(erin.viewable);
  EXPECT_EQ(erin.userID, "2001");
  EXPECT_EQ(erin.userName, "erin");
  EXPECT_EQ(erin.displayName, "Erin Example");
  EXPECT_EQ(erin.jid, "erin@chat.example.com");
  EXPECT_EQ(erin.firstName, "Erin");
  EXPECT_EQ(erin.lastName, "Example");
  EXPECT_EQ(erin.email, "erin@example.com");
  EXPECT_EQ(erin.jobTitle, "Manager");
  EXPECT_EQ(erin.photoURL, "https://img.example.com/erin.png");
  // Document order is orb, mobile, home, business; the list is always 1, 2, 3, 4.
  using Phones = std::vector<std::pair<std::int32_t, std::string>>;
  EXPECT_EQ(phones_of(erin), (Phones{{USER_PHONE_BUSINESS, "+15551001"},
                                     {USER_PHONE_HOME, "+15552002"},
                                     {USER_PHONE_MOBILE, "+15553003"},
                                     {USER_PHONE_ORB, "4004"}}));
  // The address of a compact record goes into its single email field, checked above, and adds
  // nothing to the emails list.
  EXPECT_TRUE(erin.emails.empty());

  const USER_PROFILE& frank = resp.profiles[1];
  EXPECT_TRUE(frank.viewable);  // no viewProfile
  EXPECT_EQ(frank.displayName, "");
  EXPECT_EQ(frank.photoURL, "");
  // Absent phones leave no gap, so an index is not a type: the orb phone, of type 4, stands at
  // index 1 here.
  EXPECT_EQ(phones_of(frank), (Phones{{USER_PHONE_HOME, "+15552222"}, {USER_PHONE_ORB, "4444"}}));

  const USER_PROFILE& grace = resp.profiles[2];
  EXPECT_FALSE(grace.viewable);
  EXPECT_EQ(grace.userName, "grace");
  EXPECT_TRUE(grace.phones.empty());
  EXPECT_EQ(grace.jobTitle, "");

  // The response has profile fields of its own besides the list. They must end at their initial
  // values and not show the last user read: grace is not viewable, yet this flag is true.
  EXPECT_TRUE(resp.viewable);
  EXPECT_EQ(resp.bussinessPhone, "");
  EXPECT_EQ(resp.viewProfile, "");
}

// The fields of one user and what must be derived from them. Only the text "false", in any letter
// case, clears viewable: "no", an empty text and an absent element leave it true. An empty phone
// field counts as absent, and types lists the expected phones in rising order.
struct CompactCase {
  const char* name;
  const char* view_profile;  // null: absent
  const char* business;      // the four phone fields; null: absent
  const char* home;
  const char* mobile;
  const char* orb;
  bool viewable;
  std::vector<std::int32_t> types;
};

std::ostream& operator<<(std::ostream& os, const CompactCase& c) { return os << c.name; }

class UserMinProfileCaseTest : public testing::TestWithParam<CompactCase> {};

TEST_P(UserMinProfileCaseTest, DerivesViewableAndPhones) {
  const CompactCase& c = GetParam();
  // The case's user comes second, after a user with every phone and viewProfile false, so
  // that anything left over from the first shows.
  std::string first =
      "<user><viewProfile>false</viewProfile><bussinessPhone>b</bussinessPhone>"
      "<homePhone>h</homePhone><mobilePhone>m</mobilePhone><orbPhone>o</orbPhone></user>";
  // Writes the phones in the reverse of the expected order, so an implementation that kept
  // document order would fail. For home_and_orb the orb phone comes first in the text, yet the
  // types must be 2, 4.
  std::string second = std::string("<user>") + element("orbPhone", c.orb) +
                       element("mobilePhone", c.mobile) + element("homePhone", c.home) +
                       element("bussinessPhone", c.business) +
                       element("viewProfile", c.view_profile) + "</user>";
  CUserMinProfileResp resp(kPrefix);
  ASSERT_TRUE(resp.Parse(listing(first + second))) << resp.ErrorMessage();
  ASSERT_EQ(resp.profiles.size(), 2u);
  // Checks that the first user really has the state that could leak. In the case named nothing, a
  // leak would show as a false viewable or as up to four phones on the second user.
  EXPECT_FALSE(resp.profiles[0].viewable);
  EXPECT_EQ(resp.profiles[0].phones.size(), 4u);

  const USER_PROFILE& user = resp.profiles[1];
  EXPECT_EQ(user.viewable, c.viewable);
  std::vector<std::int32_t> types;
  for (const UserPhone& p : user.phones) {
    types.push_back(p.type);
    EXPECT_FALSE(p.number.empty());
  }
  EXPECT_EQ(types, c.types);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserMinProfileCaseTest,
    testing::Values(
        CompactCase{"nothing", nullptr, nullptr, nullptr, nullptr, nullptr, true, {}},
        CompactCase{"home_and_orb", nullptr, nullptr, "2", nullptr, "4", true, {2, 4}},
        CompactCase{"every_phone", "true", "1", "2", "3", "4", true, {1, 2, 3, 4}},
        CompactCase{"only_mobile", "FALSE", nullptr, nullptr, "3", nullptr, false, {3}},
        CompactCase{"empty_fields", "", "", "", "", "", true, {}},
        CompactCase{"business_and_mobile", "False", "1", nullptr, "3", nullptr, false, {1, 3}},
        CompactCase{"other_view_text", "no", nullptr, nullptr, nullptr, "4", true, {4}}),
    [](const testing::TestParamInfo<CompactCase>& info) { return std::string(info.param.name); });

// The class holds three parts that a copy must carry: the status fields, a profile record of its
// own and the list of records. The loop checks each part on a copy-constructed and on an assigned
// object.
TEST(UserMinProfileCopyTest, CopiesCarryTheBaseTheRecordAndTheList) {
  CUserMinProfileResp resp(kPrefix);
  ASSERT_TRUE(resp.Parse(read_document("wapi_profile/min_profiles.xml"))) << resp.ErrorMessage();
  // A listing leaves no phone text in the response's own record, so a value is set by hand to show
  // that this part is copied too.
  resp.orbPhone = "working";

  CUserMinProfileResp copy(resp);
  // The different prefix shows that assignment replaces the prefix as well; otherwise the target
  // would go on reading under /other/.
  CUserMinProfileResp assigned(TX::CStringT("/other/"));
  assigned = resp;
  for (const CUserMinProfileResp* r : {&copy, &assigned}) {
    // The text keeps the letter case of the document; only IsSuccess() ignores it.
    EXPECT_EQ(r->GetResult(), "Success");
    EXPECT_EQ(r->prefix, kPrefix);
    EXPECT_EQ(r->accessTime, "2026-12-22T16:00:00.000Z");
    EXPECT_EQ(r->orbPhone, "working");
    ASSERT_EQ(r->profiles.size(), 3u);
    // Looks inside the records, because a copied list of the right length could still have lost
    // the phones that each record holds.
    EXPECT_EQ(r->profiles[0].phones.size(), 4u);
    EXPECT_EQ(r->profiles[1].phones[1].number, "4444");
  }
}

}  // namespace
