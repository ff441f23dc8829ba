// CUserProfileResp: full profiles with typed phones and e-mails and the company address.
#include "mevhelp/wapi/user_profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "wapi/documents.h"

namespace {

using testing::ElementsAre;
using testing::Field;
using wapi_test::element;
using wapi_test::in_return;
using wapi_test::read_document;

// The leading and trailing slashes belong to the path the response matches users under. The prefix
// test below uses a deeper path to show that users outside it are skipped.
const TX::CStringT kPrefix("/zltapi/return/");

// One <user> element of a full profile; `ext` is the content of its ext/ZLT element, or null
// for a user without one.
std::string full_user(const std::string& own, const char* ext) {
  // An empty `ext` and a null one are different inputs: "" still writes <ext><ZLT></ZLT></ext>,
  // while null writes no ext at all. The viewable cases depend on that difference, because the
  // mere presence of ext can decide the flag.
  std::string user = "<user>" + own;
  if (ext != nullptr) user += std::string("<ext><ZLT>") + ext + "</ZLT></ext>";
  return user + "</user>";
}

// A null `type` or `preferred` goes straight to element(), which the cases rely on to leave that
// element out.
std::string phone_number(const char* type, const char* number, const char* preferred) {
  return std::string("<phoneNumber>") + element("phoneType", type) + element("number", number) +
         element("preferred", preferred) + "</phoneNumber>";
}

// The result is a temporary string. Callers may pass its c_str() to full_user because the
// temporary lives until the end of the full expression and full_user copies the text before then.
std::string profile_of(const std::string& inner) { return "<profile>" + inner + "</profile>"; }

// GoogleTest builds a new fixture for each test, so `resp_` starts with the prefix and no profiles
// from an earlier parse.
class UserProfileTest : public testing::Test {
 protected:
  // A failed ASSERT_TRUE leaves only this helper, not the calling test. A caller therefore has to
  // check the number of profiles with its own ASSERT before it indexes the list.
  void parse(const std::string& document) {
    ASSERT_TRUE(resp_.Parse(document)) << resp_.ErrorMessage() << " at line " << resp_.ErrorLine();
  }
  CUserProfileResp resp_{kPrefix};
};

TEST_F(UserProfileTest, ReadsEveryFieldOfSeveralUsers) {
  parse(read_document("wapi_profile/full_profiles.xml"));
  EXPECT_EQ(resp_.IsSuccess(), 1);
  // This has to be an ASSERT: the references below index up to profiles[3], which would be out of
  // range in a shorter list.
  ASSERT_EQ(resp_.profiles.size(), 4u);

  const USER_PROFILE& alice = resp_.profiles[0];
  EXPECT_TRUE(alice.viewable);
  EXPECT_EQ(alice.userID, "1001");
  EXPECT_EQ(alice.userName, "alice");
  EXPECT_EQ(alice.displayName, "Alice Example");
  EXPECT_EQ(alice.email, "alice@example.com");
  EXPECT_EQ(alice.jid, "alice@chat.example.com");
  EXPECT_EQ(alice.firstName, "Alice");
  EXPECT_EQ(alice.lastName, "Example");
  EXPECT_EQ(alice.photoURL, "https://img.example.com/alice.png");
  EXPECT_EQ(alice.companyName, "Example Corp");
  EXPECT_EQ(alice.jobTitle, "Engineer");
  EXPECT_EQ(alice.websiteURL, "https://example.com/~alice");
  // A bare ampersand is not allowed in XML text, so the document has to escape it in some way and
  // the parser has to hand back the plain character.
  EXPECT_EQ(alice.businessUnit, "R&D");
  EXPECT_EQ(alice.companyAddress.streetLine1, "100 Main Street");
  EXPECT_EQ(alice.companyAddress.streetLine2, "Floor 7");
  EXPECT_EQ(alice.companyAddress.city, "Springfield");
  EXPECT_EQ(alice.companyAddress.state, "IL");
  EXPECT_EQ(alice.companyAddress.zipcode, "62701");
  EXPECT_EQ(alice.companyAddress.country, "United States");
  EXPECT_EQ(alice.companyAddress.ISOCountry, "US");
  ASSERT_EQ(alice.phones.size(), 3u);
  EXPECT_EQ(alice.phones[0].number, "+15550100");
  EXPECT_EQ(alice.phones[0].displayNumber, "(555) 0100");
  EXPECT_EQ(alice.phones[0].countryCode, "1");
  EXPECT_EQ(alice.phones[0].type, USER_PHONE_BUSINESS);
  EXPECT_TRUE(alice.phones[0].preferred);
  EXPECT_EQ(alice.phones[1].number, "+15550101");
  // The phone before this one has the display number "(555) 0100". An empty text here shows that
  // each phone starts afresh and does not inherit from its neighbour.
  EXPECT_EQ(alice.phones[1].displayNumber, "");
  EXPECT_EQ(alice.phones[1].type, USER_PHONE_MOBILE);
  EXPECT_FALSE(alice.phones[1].preferred);
  EXPECT_EQ(alice.phones[2].number, "5550102");
  EXPECT_EQ(alice.phones[2].type, USER_PHONE_OTHER);
  ASSERT_EQ(alice.emails.size(), 2u);
  // The typed list is filled separately from the user's own `email` field. The same address
  // appears in both, and neither replaces the other.
  EXPECT_EQ(alice.emails[0].email, "alice@example.com");
  EXPECT_EQ(alice.emails[0].type, USER_EMAIL_WORK);
  EXPECT_EQ(alice.emails[1].email, "alice@home.example");
  EXPECT_EQ(alice.emails[1].type, USER_EMAIL_HOME);

  // Bob follows Alice and has none of her details.
  const USER_PROFILE& bob = resp_.profiles[1];
  EXPECT_TRUE(bob.viewable);  // no viewProfile, but an ext element
  EXPECT_EQ(bob.userID, "1002");
  EXPECT_EQ(bob.firstName, "Bob");
  EXPECT_EQ(bob.lastName, "");
  EXPECT_EQ(bob.email, "");
  EXPECT_EQ(bob.jid, "");
  EXPECT_EQ(bob.photoURL, "");
  EXPECT_EQ(bob.companyName, "");
  EXPECT_EQ(bob.websiteURL, "");
  EXPECT_EQ(bob.companyAddress.city, "");
  EXPECT_EQ(bob.companyAddress.ISOCountry, "");
  // The lists must be emptied between users as well as the texts, or Alice's three phones and two
  // e-mails would turn up here.
  EXPECT_TRUE(bob.phones.empty());
  EXPECT_TRUE(bob.emails.empty());

  const USER_PROFILE& carol = resp_.profiles[2];
  EXPECT_FALSE(carol.viewable);                     // viewProfile FALSE
  EXPECT_EQ(carol.companyAddress.streetLine1, "");  // only a home address
  EXPECT_EQ(carol.companyAddress.city, "");
  ASSERT_EQ(carol.phones.size(), 1u);
  EXPECT_EQ(carol.phones[0].type, USER_PHONE_HOME);
  EXPECT_FALSE(carol.phones[0].preferred);
  EXPECT_EQ(carol.phones[0].displayNumber, "");

  const USER_PROFILE& dave = resp_.profiles[3];
  EXPECT_FALSE(dave.viewable);  // neither viewProfile nor ext
  EXPECT_EQ(dave.userName, "dave");
  EXPECT_EQ(dave.displayName, "");

  // The working record is back in its reset state.
  EXPECT_TRUE(resp_.viewable);
  // Dave was the last user and came out not viewable, so the true checked above cannot be left
  // over from him; it is the value the flag is reset to. Texts and lists go back to empty.
  EXPECT_EQ(resp_.userID, "");
  EXPECT_TRUE(resp_.phones.empty());
}

// One row of the viewable table: the second user's input and the flag expected for it.
// `viewProfile` decides when it is "true" or "false" in either case; with other text, or without
// the element, the presence of ext decides.
struct ViewableCase {
  const char* view_profile;  // null: no viewProfile element
  bool has_ext;
  bool viewable;
};

// GoogleTest prints a failing parameter with this operator. Null texts are replaced first, because
// streaming a null char pointer is undefined behaviour.
std::ostream& operator<<(std::ostream& os, const ViewableCase& c) {
  return os << "viewProfile=" << (c.view_profile ? c.view_profile : "(absent)")
            << " ext=" << c.has_ext;
}

// The body is empty because each test needs only GetParam(). The type exists so that the suite has
// a name to attach its cases to.
class UserProfileViewableTest : public testing::TestWithParam<ViewableCase> {};

TEST_P(UserProfileViewableTest, FollowsViewProfileThenExt) {
  const ViewableCase& c = GetParam();
  CUserProfileResp resp(kPrefix);
  // A first user with an ext element and viewProfile true must not sway the second.
  std::string doc = in_return(full_user(element("viewProfile", "true"), "") +
                              full_user(element("viewProfile", c.view_profile),
                                        c.has_ext ? "<jobTitle>x</jobTitle>" : nullptr));
  ASSERT_TRUE(resp.Parse(doc)) << resp.ErrorMessage();
  ASSERT_EQ(resp.profiles.size(), 2u);
  // The first user's ext element is empty and its viewProfile is true, so both inputs that could
  // leak into the second user are set to the viewable side.
  EXPECT_TRUE(resp.profiles[0].viewable);
  EXPECT_EQ(resp.profiles[1].viewable, c.viewable);
}

// The text is compared whole, without trimming. "false " with its trailing space is not "false",
// so the ext element decides and the result is true. "yes" shows the same fallback from both
// sides: viewable with ext, not viewable without it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserProfileViewableTest,
    testing::Values(ViewableCase{nullptr, true, true}, ViewableCase{nullptr, false, false},
                    ViewableCase{"FALSE", true, false}, ViewableCase{"false", false, false},
                    ViewableCase{"true", false, true}, ViewableCase{"TRUE", false, true},
                    ViewableCase{"yes", true, true}, ViewableCase{"yes", false, false},
                    ViewableCase{"", false, false}, ViewableCase{"false ", true, true}));

// One row of the phone table: the two input texts, then the expected type and preferred flag of
// the first phone. The number is fixed, since it must be kept whatever the type is.
struct PhoneCase {
  const char* phone_type;  // null: no phoneType element
  const char* preferred;   // null: no preferred element
  std::int32_t type;
  bool is_preferred;
};

std::ostream& operator<<(std::ostream& os, const PhoneCase& c) {
  return os << "phoneType=" << (c.phone_type ? c.phone_type : "(absent)")
            << " preferred=" << (c.preferred ? c.preferred : "(absent)");
}

class UserProfilePhoneTest : public testing::TestWithParam<PhoneCase> {};

TEST_P(UserProfilePhoneTest, MapsTypeIgnoringCaseAndKeepsTheNumber) {
  const PhoneCase& c = GetParam();
  CUserProfileResp resp(kPrefix);
  // The second phone has a number but neither type nor preferred. After {"BusinessPhone", "true"}
  // a leftover text would make it a preferred business phone instead of a plain USER_PHONE_OTHER.
  std::string doc = in_return(full_user(
      "", profile_of("<phoneNumbers>" + phone_number(c.phone_type, "5551234", c.preferred) +
                     phone_number(nullptr, "5559999", nullptr) + "</phoneNumbers>")
              .c_str()));
  ASSERT_TRUE(resp.Parse(doc)) << resp.ErrorMessage();
  ASSERT_EQ(resp.profiles.size(), 1u);
  const std::vector<UserPhone>& phones = resp.profiles[0].phones;
  ASSERT_EQ(phones.size(), 2u);
  EXPECT_EQ(phones[0].number, "5551234");
  EXPECT_EQ(phones[0].type, c.type);
  EXPECT_EQ(phones[0].preferred, c.is_preferred);
  // The next phone starts from empty working texts.
  EXPECT_EQ(phones[1].number, "5559999");
  EXPECT_EQ(phones[1].type, USER_PHONE_OTHER);
  EXPECT_FALSE(phones[1].preferred);
}

// A type must match in full apart from case, so "MobilePhone " with a trailing space falls back to
// USER_PHONE_OTHER. Only "true" in any case sets preferred; "yes", "1" and "" do not. The two are
// independent: "Pager" is an unknown type yet stays preferred.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserProfilePhoneTest,
    testing::Values(PhoneCase{"BusinessPhone", "true", USER_PHONE_BUSINESS, true},
                    PhoneCase{"businessphone", "TRUE", USER_PHONE_BUSINESS, true},
                    PhoneCase{"HomePhone", "false", USER_PHONE_HOME, false},
                    PhoneCase{"MobilePhone", "yes", USER_PHONE_MOBILE, false},
                    PhoneCase{"MOBILEPHONE", nullptr, USER_PHONE_MOBILE, false},
                    PhoneCase{"mobilephone", "True", USER_PHONE_MOBILE, true},
                    PhoneCase{"ORBPhone", "1", USER_PHONE_ORB, false},
                    PhoneCase{"orbphone", "", USER_PHONE_ORB, false},
                    PhoneCase{"BusinessFax", nullptr, USER_PHONE_BUSINESS_FAX, false},
                    PhoneCase{"Pager", "true", USER_PHONE_OTHER, true},
                    PhoneCase{"MobilePhone ", nullptr, USER_PHONE_OTHER, false},
                    PhoneCase{"", nullptr, USER_PHONE_OTHER, false},
                    PhoneCase{nullptr, nullptr, USER_PHONE_OTHER, false}));

TEST(UserProfileEmailTest, MapsTypeIgnoringCaseInDocumentOrder) {
  CUserProfileResp resp(kPrefix);
  // The list mixes spellings, an unknown type and a null that stands for a missing emailType.
  // "WorkEmail" and "workemail" sit apart so that a result grouped by type would fail the order
  // check.
  const char* types[] = {"WorkEmail", "HOMEEMAIL", "workemail", "Other", nullptr};
  std::string emails;
  for (const char* type : types) {
    // Each address repeats its own type text, so a record can be traced back to the entry it came
    // from. The null entry gets "none" because there is no text to repeat.
    emails += "<email>" + element("emailType", type) + element("email", type ? type : "none") +
              "</email>";
  }
  // The user's own <email> has the same element name as the list entries, and those hold another
  // <email> inside. Only the full path tells the three apart.
  ASSERT_TRUE(resp.Parse(in_return(full_user(
      "<email>own@example.com</email>", profile_of("<emails>" + emails + "</emails>").c_str()))))
      << resp.ErrorMessage();
  ASSERT_EQ(resp.profiles.size(), 1u);
  EXPECT_EQ(resp.profiles[0].email, "own@example.com");
  // ElementsAre checks the length as well as the order, so the five entries must give exactly five
  // records, including the two with no known type.
  EXPECT_THAT(resp.profiles[0].emails, ElementsAre(Field(&UserEmail::type, USER_EMAIL_WORK),
                                                   Field(&UserEmail::type, USER_EMAIL_HOME),
                                                   Field(&UserEmail::type, USER_EMAIL_WORK),
                                                   Field(&UserEmail::type, USER_EMAIL_OTHER),
                                                   Field(&UserEmail::type, USER_EMAIL_OTHER)));
  // Case is ignored only when the type is matched; the address itself keeps its capitals.
  EXPECT_EQ(resp.profiles[0].emails[1].email, "HOMEEMAIL");
  EXPECT_EQ(resp.profiles[0].emails[4].email, "none");
}

TEST(UserProfileAddressTest, KeepsOnlyTheLastCompanyAddress) {
  CUserProfileResp resp(kPrefix);
  // The order of the four entries matters. The home address stands between the two company ones to
  // catch leftovers in the second, and the untyped one comes last to show that it does not
  // overwrite the result.
  std::string addresses =
      "<addresses>"
      "<address><addressType>companyaddr</addressType><city>First</city>"
      "<streetLine2>Suite 1</streetLine2><ISOCountry>DE</ISOCountry></address>"
      "<address><addressType>HomeAddr</addressType><city>Home</city><state>XX</state></address>"
      "<address><addressType>CompanyAddr</addressType><city>Second</city></address>"
      "<address><city>Untyped</city></address>"
      "</addresses>";
  ASSERT_TRUE(resp.Parse(in_return(full_user("", profile_of(addresses).c_str()))))
      << resp.ErrorMessage();
  ASSERT_EQ(resp.profiles.size(), 1u);
  const UserAddress& a = resp.profiles[0].companyAddress;
  // "First" is replaced by the later company address, and neither "Home" nor "Untyped" takes its
  // place.
  EXPECT_EQ(a.city, "Second");
  EXPECT_EQ(a.streetLine2, "");  // not carried over from the first company address
  EXPECT_EQ(a.ISOCountry, "");
  EXPECT_EQ(a.state, "");  // nor from the home address
}

TEST(UserProfilePrefixTest, ReadsOnlyUsersUnderThePrefix) {
  CUserProfileResp resp(TX::CStringT("/zltapi/return/step/"));
  // The first user sits directly under return, at a path that the longer prefix does not cover;
  // the second sits under return/step and is the only one read.
  std::string doc = in_return(
      "<user><userID>outside</userID></user>"
      "<step><user><userID>inside</userID></user></step>");
  ASSERT_TRUE(resp.Parse(doc)) << resp.ErrorMessage();
  EXPECT_EQ(resp.prefix, "/zltapi/return/step/");
  ASSERT_EQ(resp.profiles.size(), 1u);
  EXPECT_EQ(resp.profiles[0].userID, "inside");
}

TEST(UserProfileCopyTest, CopiesCarryTheBaseTheRecordAndTheList) {
  CUserProfileResp resp(kPrefix);
  ASSERT_TRUE(resp.Parse(read_document("wapi_profile/full_profiles.xml"))) << resp.ErrorMessage();
  // Parsing leaves working fields reset, so a text is set by hand here to make the copying of such
  // a field visible.
  resp.viewProfile = "working";

  CUserProfileResp copy(resp);
  // Starting from a different prefix shows that assignment replaces it; with kPrefix the check
  // below would pass even if the prefix were not assigned.
  CUserProfileResp assigned(TX::CStringT("/other/"));
  assigned = resp;
  for (const CUserProfileResp* r : {&copy, &assigned}) {
    EXPECT_EQ(r->GetResult(), "success");
    EXPECT_EQ(r->prefix, kPrefix);
    EXPECT_EQ(r->viewProfile, "working");
    ASSERT_EQ(r->profiles.size(), 4u);
    EXPECT_EQ(r->profiles[0].phones.size(), 3u);
    EXPECT_EQ(r->profiles[0].companyAddress.city, "Springfield");
  }
  // The copies are independent of the original.
  resp.profiles.clear();
  // If the list were shared, clearing the original would leave the copy with 0 profiles instead of
  // 4.
  EXPECT_EQ(copy.profiles.size(), 4u);
}

// Client modules read the public members by their place: the parser's one-byte ext flag keeps
// its slot between viewProfile and phoneType.
TEST(UserProfileLayoutTest, KeepsTheExtFlagSlotAfterViewProfile) {
  const CUserProfileResp resp(kPrefix);
  // The addresses are cast to char pointers so that their difference counts bytes and not whole
  // strings.
  const auto at = [](const TX::CStringT& member) { return reinterpret_cast<const char*>(&member); };
  // The flag takes one byte, and padding fills the rest up to the next aligned string. If the
  // string type had size 8 and alignment 8, the distance would be 8 + 8 = 16. Adding, removing or
  // moving a member here shifts the fields that client modules read.
  EXPECT_EQ(at(resp.phoneType) - at(resp.viewProfile),
            static_cast<std::ptrdiff_t>(sizeof(TX::CStringT) + alignof(TX::CStringT)));
  // No gap is allowed here: `number` must follow `phoneType` directly.
  EXPECT_EQ(at(resp.number) - at(resp.phoneType),
            static_cast<std::ptrdiff_t>(sizeof(TX::CStringT)));
}

TEST(UserProfileBaseTest, ChainsToTheStatusBlock) {
  CUserProfileResp resp(kPrefix);
  // The message block names exception 123 and the response block names 9. The cascading id wins
  // even though the plain one comes later in the document.
  std::string doc =
      "<zltapi><messageStrings><message>cascading exception id = 123</message></messageStrings>"
      "<response><result>failure</result><exceptionID>9</exceptionID></response>"
      "<return><user><userID>1</userID></user></return></zltapi>";
  ASSERT_TRUE(resp.Parse(doc)) << resp.ErrorMessage();
  EXPECT_EQ(resp.IsSuccess(), 0);
  EXPECT_EQ(resp.GetExceptionID(), "123");
  // A failure result does not stop the users in the same document from being read.
  EXPECT_EQ(resp.profiles.size(), 1u);
}

}  // namespace
