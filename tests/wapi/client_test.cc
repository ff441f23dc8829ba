// The profile and site responses as a client module uses them: through libmevhelp.so's
// exported classes only.
#include <gtest/gtest.h>

#include "mevhelp/wapi/user_profile.h"
#include "mevhelp/wapi/zlt_accounts.h"
#include "wapi/documents.h"

namespace {

using wapi_test::read_document;

// Each parse is asserted, so a refused document ends the test with the reader's message before its
// count is checked. The counts 4, 3 and 4 depend on the three documents and must change with them.
TEST(ProfileClientTest, EachResponseParsesAndCopiesThroughTheLibrary) {
  CUserProfileResp full(TX::CStringT("/zltapi/return/"));
  ASSERT_TRUE(full.Parse(read_document("wapi_profile/full_profiles.xml"))) << full.ErrorMessage();
  CUserProfileResp full_copy(full);
  EXPECT_EQ(full_copy.profiles.size(), 4u);

  CUserMinProfileResp compact(TX::CStringT("/zltapi/return/"));
  ASSERT_TRUE(compact.Parse(read_document("wapi_profile/min_profiles.xml")))
      << compact.ErrorMessage();
  // Built with another prefix and never parsed, so its 3 profiles can only have come through the
  // assignment.
  CUserMinProfileResp compact_copy(TX::CStringT("/"));
  compact_copy = compact;
  EXPECT_EQ(compact_copy.profiles.size(), 3u);

  CGetZltAccountsResp sites;
  ASSERT_TRUE(sites.Parse(read_document("wapi_profile/zlt_accounts.xml"))) << sites.ErrorMessage();
  CGetZltAccountsResp sites_copy(sites);
  EXPECT_EQ(sites_copy.sites.size(), 4u);
  EXPECT_EQ(sites_copy.IsSuccess(), 1);
}

}  // namespace
