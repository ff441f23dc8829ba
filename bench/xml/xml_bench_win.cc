// Windows: the reader with the compact-profile selectors against XmlLite alone (an empty
// loop over the reader), on the same 20 MB listing, in alternating rounds. Goal: the reader
// keeps at least 0.8 of XmlLite's speed. Run it pinned to two cores under Wine.
#include "xml/listing_handler.h"
#include "xml/raw_xmllite.h"
#include "xml/user_listing.h"

int main() {
  return bench_xml::compare_with_xmllite(
      "XML reader, 15 selectors, 20 MB listing, vs XmlLite", 0.8, [] {
        bench_xml::ListingHandler h;
        const bool ok = h.Parse(bench_xml::user_listing()) && h.users == bench_xml::kListingUsers;
        bench::keep(h.bytes);
        return ok;
      });
}
