/*
 * Checks the mapping between http_method_t values and method names in both directions, including
 * what comes back for names and values outside the table.
 */
#include <gtest/gtest.h>

#include "mevhelp/httputilx.h"

namespace {

TEST(MethodTable, NamesAndLookupsAgree) {
  // The order is that of the enum's numbers, because the loop casts the index: names[1] must be
  // the name of value 1, GET.
  const char* names[] = {"OPTIONS",   "GET",        "HEAD",   "POST",        "PUT",
                         "DELETE",    "TRACE",      "BCOPY",  "BDELETE",     "BMOVE",
                         "BPROPFIND", "BPROPPATCH", "COPY",   "LOCK",        "MKCOL",
                         "MOVE",      "NOTIFY",     "POLL",   "PROPFIND",    "PROPPATCH",
                         "SEARCH",    "SUBSCRIBE",  "UNLOCK", "UNSUBSCRIBE", "X-MS-ENUMATTS"};
  for (int i = 0; i < 25; ++i) {
    const auto m = static_cast<http_method_t>(i);
    EXPECT_STREQ(get_http_method_name(m), names[i]);
    EXPECT_EQ(get_http_method_by_name(names[i]), m);
  }
}

// POSTX and POS show that the whole name must match, not a prefix. OPTIONS is value 0, so its case
// tells a hit on the first entry from the fallback to GET.
TEST(MethodTable, ByNameIgnoresAsciiCaseAndFallsBackToGet) {
  struct Case {
    const char* name;
    http_method_t method;
  } cases[] = {{"post", HTTP_METHOD_POST},
               {"PoSt", HTTP_METHOD_POST},
               {"x-ms-enumatts", HTTP_METHOD_X_MS_ENUMATTS},
               {"", HTTP_METHOD_GET},
               {"POSTX", HTTP_METHOD_GET},
               {"POS", HTTP_METHOD_GET},
               {"options", HTTP_METHOD_OPTIONS}};
  for (const Case& c : cases) EXPECT_EQ(get_http_method_by_name(c.name), c.method) << c.name;
}

TEST(MethodTable, NameOutsideTheTableIsNull) {
  // -1 and 25 lie just outside the valid range of 0 to 24.
  for (int v : {-1, 25, 26, 1000}) {
    EXPECT_EQ(get_http_method_name(static_cast<http_method_t>(v)), nullptr) << v;
  }
}

}  // namespace
