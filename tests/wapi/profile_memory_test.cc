// How much memory CUserMinProfileResp needs while it reads a listing: about what the records
// it keeps hold, never also room for twice as many records as it has read. Linked with the
// benchmark heap meter, which counts every block obtained through operator new.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

#include "bench/heap_meter.h"
#include "bench/xml/user_listing.h"
#include "mevhelp/wapi/user_profile.h"

namespace {

TEST(ProfileListMemory, PeakStaysNearWhatTheRecordsHold) {
#if defined(_WIN32)
  // The reader is a DLL with a runtime of its own: the meter, which replaces operator new in
  // this program only, would meet blocks it did not make.
  GTEST_SKIP() << "the heap meter cannot see a DLL's allocations";
#else
  constexpr std::size_t kUsers = 20000;
  const std::string doc = bench_xml::make_user_listing(kUsers);
  const std::size_t before = heap_meter::live_bytes();
  heap_meter::reset_peak();
  auto resp = std::make_unique<CUserMinProfileResp>(TX::CStringT(bench_xml::kListingPrefix));
  ASSERT_TRUE(resp->Parse(doc)) << resp->ErrorMessage();
  ASSERT_EQ(resp->profiles.size(), kUsers);
  const double held = static_cast<double>(heap_meter::live_bytes() - before);
  const double peak = static_cast<double>(heap_meter::peak_bytes() - before);
  // A list grown by doubling peaks at about 1.5 times what it holds.
  EXPECT_LT(peak / held, 1.1);
#endif
}

}  // namespace
