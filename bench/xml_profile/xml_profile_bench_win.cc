// Windows: CUserMinProfileResp against XmlLite alone (an empty loop over the reader), on the
// same 20 MB listing, in alternating rounds. Goal: at least 0.6 of XmlLite's speed. Run it
// pinned to two cores under Wine.
#include "mevhelp/wapi/user_profile.h"
#include "xml/raw_xmllite.h"
#include "xml/user_listing.h"

int main() {
  return bench_xml::compare_with_xmllite("CUserMinProfileResp, 20 MB listing, vs XmlLite", 0.6, [] {
    CUserMinProfileResp resp(TX::CStringT(bench_xml::kListingPrefix));
    const bool ok =
        resp.Parse(bench_xml::user_listing()) && resp.profiles.size() == bench_xml::kListingUsers;
    bench::keep(resp.profiles.size());
    return ok;
  });
}
