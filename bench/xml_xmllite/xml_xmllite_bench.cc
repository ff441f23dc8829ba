// Windows: the reader with the compact-profile selectors against XmlLite alone (an empty
// loop over the reader), on the same 20 MB listing, in alternating rounds. Goal: the reader
// keeps at least 0.8 of XmlLite's speed. Run it pinned to two cores under Wine.
#include <cstdio>
#include <string>

#include "compare/compare.h"
#include "xml/listing_handler.h"
#include "xml/user_listing.h"
#include "xml_xmllite/raw_xmllite.h"

int main() {
  const std::string& doc = bench_xml::user_listing();
  bool ok = true;
  bench::Comparison c;
  c.work = "XML reader, 15 selectors, 20 MB listing, vs XmlLite";
  c.unit = "MB";
  c.amount = static_cast<double>(doc.size()) / 1e6;
  c.goal = 0.8;
  c.ours = [&] {
    bench_xml::ListingHandler h;
    ok = ok && h.Parse(doc) && h.users == bench_xml::kListingUsers;
    bench::keep(h.bytes);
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
