// The reader with the selectors of the compact profile listing (fifteen texts and one node
// list) against expat with empty handlers, on the same 20 MB listing, in alternating rounds
// of one run (compare/compare.h). Goal: the reader keeps at least 0.95 of expat's speed.
#include <cstdio>

#include "compare/compare.h"
#include "xml/listing_handler.h"
#include "xml/raw_expat.h"
#include "xml/user_listing.h"

int main() {
  const std::string& doc = bench_xml::user_listing();
  bool ok = true;
  const bench::Outcome outcome = bench::compare(bench::in_megabytes(
      "XML handler vs raw expat, 20 MB listing", doc.size(), 0.95,
      [&] {
        bench_xml::ListingHandler h;
        ok = h.Parse(doc) && h.users == bench_xml::kListingUsers && ok;
        bench::keep(h.bytes);
      },
      [&] { ok = bench_xml::raw_expat(doc) && ok; }));
  if (!ok) {
    std::fprintf(stderr, "a side did not read the listing whole\n");
    return 1;
  }
  bench::report(outcome);
  return 0;
}
