// CGetZltAccountsResp: organisation sites with their kinds, user site URLs, default URLs.
#include "mevhelp/wapi/zlt_accounts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "wapi/documents.h"

namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::Field;
using wapi_test::element;
using wapi_test::in_return;
using wapi_test::read_document;

// Builds a matcher that requires all three fields at once. The return type is `auto` because the
// combined matcher has a long library type. The texts are turned into TX::CStringT here so that
// they have the same type as the fields.
auto site(const char* url, const char* description, std::int32_t kind) {
  return AllOf(Field(&ZltSite::url, TX::CStringT(url)),
               Field(&ZltSite::description, TX::CStringT(description)),
               Field(&ZltSite::kind, kind));
}

// Wraps the <site> elements in the path of an organisation's sites. The step element is part of
// that path, so a case that leaves it out would not test the same thing.
std::string org_sites(const std::string& sites) {
  return "<step><org><ext><ZLT><zltcenter><sites>" + sites +
         "</sites></zltcenter></ZLT></ext></org></step>";
}

// Each call makes a complete step/user/ext/ZLT branch, so joining two calls gives two separate ext
// elements and not one with more content.
std::string user_ext(const std::string& inner) {
  return "<step><user><ext><ZLT>" + inner + "</ZLT></ext></user></step>";
}

TEST(ZltAccountsTest, ReadsSitesUserSitesAndDefaults) {
  CGetZltAccountsResp resp;
  ASSERT_TRUE(resp.Parse(read_document("wapi_profile/zlt_accounts.xml"))) << resp.ErrorMessage();
  EXPECT_EQ(resp.IsSuccess(), 1);
  EXPECT_THAT(resp.sites, ElementsAre(site("https://a.example.com", "Main site", 2),
                                      site("https://b.example.com", "Hidden site", 1),
                                      site("https://d.example.com", "", 3),
                                      site("https://e.example.com", "Plain site", 4)));
  // User sites have no kind or description of their own: they come out as 0 and "", unlike
  // organisation sites, whose kinds here run from 1 to 4.
  EXPECT_THAT(resp.userSites, ElementsAre(site("https://intg.example.com", "", 0),
                                          site("https://a.example.com/alice", "", 0),
                                          site("", "", 0),  // an empty url is still a record
                                          site("https://www.example.com", "", 0)));
  EXPECT_EQ(resp.defaultUISiteURL, "https://ui.example.com");
  EXPECT_EQ(resp.defaultSiteURL, "https://a.example.com");
  EXPECT_EQ(resp.websiteURL, "https://www.example.com");
  // These five hold the texts of the site being read. They must be empty once parsing ends, or a
  // later site could pick up values from an earlier one.
  for (const TX::CStringT* working :
       {&resp.siteURL, &resp.visibleToClient, &resp.status, &resp.description, &resp.linkStatus}) {
    EXPECT_EQ(*working, "");
  }
}

// One row of the kind table: three optional texts, and the kind they lead to or nullopt when the
// site must not be listed.
struct KindCase {
  const char* status;                // null: the element is absent
  const char* visible;               // visibleToClient_B
  const char* link;                  // linkStatus
  std::optional<std::int32_t> kind;  // nullopt: the site is dropped
};

std::ostream& operator<<(std::ostream& os, const KindCase& c) {
  auto show = [](const char* t) { return t ? t : "(absent)"; };
  return os << "status=" << show(c.status) << " visible=" << show(c.visible)
            << " link=" << show(c.link);
}

class ZltSiteKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(ZltSiteKindTest, DerivesKindOrDropsTheSite) {
  const KindCase& c = GetParam();
  // The case under test comes first and a bare site follows. That second site must come out as
  // kind 4 with no description, whatever the first one held and even if the first was dropped.
  std::string sites = std::string("<site><siteURL>https://x.example.com</siteURL>") +
                      "<description>X</description>" + element("status", c.status) +
                      element("visibleToClient_B", c.visible) + element("linkStatus", c.link) +
                      "</site>"
                      // The next site has nothing but a url: it must not inherit anything.
                      "<site><siteURL>https://next.example.com</siteURL></site>";
  CGetZltAccountsResp resp;
  ASSERT_TRUE(resp.Parse(in_return(org_sites(sites)))) << resp.ErrorMessage();
  if (c.kind) {
    EXPECT_THAT(resp.sites, ElementsAre(site("https://x.example.com", "X", *c.kind),
                                        site("https://next.example.com", "", 4)));
  } else {
    EXPECT_THAT(resp.sites, ElementsAre(site("https://next.example.com", "", 4)));
  }
  // Organisation sites go into `sites` only.
  EXPECT_TRUE(resp.userSites.empty());
}

// The status picks the pair of kinds: "active" or "mapped" in any case gives 2, an empty or absent
// status gives 4, and other text drops the site. A "false" in either visible or link lowers the
// kind by one, to 1 or 3. So {"mapped", "FALSE", absent} gives 1, while "no" and "0" do not count
// as false and leave 2. Nothing is trimmed: "active " is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZltSiteKindTest,
    testing::Values(KindCase{"Active", nullptr, "true", 2}, KindCase{"active", "true", nullptr, 2},
                    KindCase{"MAPPED", nullptr, nullptr, 2},
                    KindCase{"mapped", "FALSE", nullptr, 1}, KindCase{"Active", "true", "False", 1},
                    KindCase{"mapped", "no", "0", 2}, KindCase{nullptr, nullptr, nullptr, 4},
                    KindCase{"", "", "", 4}, KindCase{nullptr, nullptr, "false", 3},
                    KindCase{nullptr, "false", "true", 3},
                    KindCase{"inactive", nullptr, nullptr, std::nullopt},
                    KindCase{"active ", nullptr, nullptr, std::nullopt},
                    KindCase{"deleted", "FALSE", "FALSE", std::nullopt}));

TEST(ZltAccountsTest, UserWithoutWebsiteUrlAddsAnEmptyRecord) {
  CGetZltAccountsResp resp;
  std::string doc =
      in_return("<step><userIntgServ></userIntgServ></step>" +
                user_ext("<zltcenter><siteconfigs><site><url>https://s.example.com</url></site>"
                         "</siteconfigs></zltcenter>"));
  ASSERT_TRUE(resp.Parse(doc)) << resp.ErrorMessage();
  EXPECT_EQ(resp.websiteURL, "");
  EXPECT_TRUE(resp.sites.empty());
  // Three sources give three records in this order: the userIntgServ element without a url, the
  // site configuration, and the missing websiteURL of the ext element.
  EXPECT_THAT(resp.userSites,
              ElementsAre(site("", "", 0), site("https://s.example.com", "", 0), site("", "", 0)));
}

// The websiteURL may come before the site configurations of the same ext element: it is kept,
// and a site configuration without a url does not take it.
TEST(ZltAccountsTest, WebsiteUrlBeforeSiteConfigsIsKept) {
  CGetZltAccountsResp resp;
  // The first <site> has no url. It must give an empty record, not borrow the websiteURL already
  // read. The website's own record still comes last, although its element comes first in the
  // document.
  std::string doc = in_return(
      user_ext("<websiteURL>https://www.example.com</websiteURL>"
               "<zltcenter><siteconfigs><site></site><site><url>https://s.example.com</url></site>"
               "</siteconfigs></zltcenter>"));
  ASSERT_TRUE(resp.Parse(doc)) << resp.ErrorMessage();
  EXPECT_EQ(resp.websiteURL, "https://www.example.com");
  EXPECT_THAT(resp.userSites, ElementsAre(site("", "", 0), site("https://s.example.com", "", 0),
                                          site("https://www.example.com", "", 0)));
}

TEST(ZltAccountsTest, EachUserExtElementSaysItsOwnWebsiteUrl) {
  CGetZltAccountsResp resp;
  // The second ext element has no websiteURL, so it adds an empty record and also leaves
  // `websiteURL` empty: the field reflects the last ext element, while the list keeps the first
  // URL.
  std::string doc =
      in_return(user_ext("<websiteURL>https://first.example.com</websiteURL>") + user_ext(""));
  ASSERT_TRUE(resp.Parse(doc)) << resp.ErrorMessage();
  EXPECT_EQ(resp.websiteURL, "");
  EXPECT_THAT(resp.userSites,
              ElementsAre(site("https://first.example.com", "", 0), site("", "", 0)));
}

TEST(ZltAccountsCopyTest, CopiesCarryTheBaseBothListsAndTheTexts) {
  CGetZltAccountsResp resp;
  ASSERT_TRUE(resp.Parse(read_document("wapi_profile/zlt_accounts.xml"))) << resp.ErrorMessage();
  // Set by hand because parsing leaves `status` empty, which would look the same whether it was
  // copied or not.
  resp.status = "working";

  CGetZltAccountsResp copy(resp);
  CGetZltAccountsResp assigned;
  assigned = resp;
  for (const CGetZltAccountsResp* r : {&copy, &assigned}) {
    EXPECT_EQ(r->GetResult(), "success");
    EXPECT_EQ(r->sites.size(), 4u);
    EXPECT_EQ(r->userSites.size(), 4u);
    EXPECT_EQ(r->defaultUISiteURL, "https://ui.example.com");
    EXPECT_EQ(r->defaultSiteURL, "https://a.example.com");
    EXPECT_EQ(r->websiteURL, "https://www.example.com");
    EXPECT_EQ(r->status, "working");
  }
}

}  // namespace
