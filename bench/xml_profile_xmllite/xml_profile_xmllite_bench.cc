// Windows: CUserMinProfileResp against XmlLite alone (an empty loop over the reader), on the
// same 20 MB listing, in alternating rounds. Goal: at least 0.6 of XmlLite's speed. Run it
// pinned to two cores under Wine.
#include <cstdio>
#include <string>

#include "compare/compare.h"
#include "mevhelp/wapi/user_profile.h"
#include "xml/user_listing.h"
#include "xml_xmllite/raw_xmllite.h"

int main() {
  const std::string& doc = bench_xml::user_listing();
  bool ok = true;
  bench::Comparison c;
  c.work = "CUserMinProfileResp, 20 MB listing, vs XmlLite";
  c.unit = "MB";
  c.amount = static_cast<double>(doc.size()) / 1e6;
  c.goal = 0.6;
  c.ours = [&] {
    CUserMinProfileResp resp(TX::CStringT(bench_xml::kListingPrefix));
    ok = ok && resp.Parse(doc) && resp.profiles.size() == bench_xml::kListingUsers;
    bench::keep(resp.profiles.size());
  };
  c.raw = [&] { ok = ok && bench_xml::raw_xmllite(doc); };
  const bench::Outcome outcome = bench::compare(c);
  if (!ok) {
    std::fprintf(stderr, "a side did not read the listing whole\n");
    return 1;
  }
  bench::report(outcome);
  return 0;
}
