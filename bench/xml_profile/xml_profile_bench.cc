// CUserMinProfileResp on the generated listing of 60,000 users (about 20 MB), against expat
// with empty handlers on the same text, in alternating rounds of one run (compare/compare.h).
// Before the speed it prints what the response holds in memory after the parse and at its
// peak during it, against the bytes of the records it keeps.
//
//   bench_xml_profile                        # memory lines, then the speed line
//   bench_xml_profile --write-listing FILE   # writes the listing, e.g. for mevhelp parse
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compare/compare.h"
#include "heap_meter.h"
#include "mevhelp/wapi/user_profile.h"
#include "xml/raw_expat.h"
#include "xml/user_listing.h"

namespace {

constexpr double kSpeedGoal = 0.8;  // ours/raw throughput
constexpr double kPeakGoal = 1.1;   // peak during the parse / the records' bytes
constexpr const char* kWork = "CUserMinProfileResp vs raw expat, 60,000 users";

// The response is built, fed and destroyed, as a caller would use it.
bool ours_parse(const std::string& doc) {
  CUserMinProfileResp resp(TX::CStringT(bench_xml::kListingPrefix));
  const bool ok = resp.Parse(doc) && resp.profiles.size() == bench_xml::kListingUsers;
  bench::keep(resp.profiles.data());
  return ok;
}

// What the response keeps: the text bytes alone, and the text together with the fixed size
// of the records that must hold it.
struct Kept {
  std::size_t text = 0;
  std::size_t records = 0;
};

Kept kept_by(const CUserMinProfileResp& resp) {
  Kept kept;
  kept.records = resp.profiles.size() * sizeof(USER_PROFILE);
  for (const USER_PROFILE& p : resp.profiles) {
    for (const TX::CStringT* s : {&p.jid, &p.userName, &p.displayName, &p.firstName, &p.lastName,
                                  &p.email, &p.photoURL, &p.userID, &p.jobTitle}) {
      kept.text += s->size();
    }
    kept.records += p.phones.size() * sizeof(UserPhone);
    for (const UserPhone& phone : p.phones) kept.text += phone.number.size();
  }
  kept.records += kept.text;
  return kept;
}

// Returns false when the listing was not read whole.
bool report_memory(const std::string& doc) {
  const std::size_t before = heap_meter::live_bytes();
  heap_meter::reset_peak();
  auto* resp = new CUserMinProfileResp(TX::CStringT(bench_xml::kListingPrefix));
  if (!resp->Parse(doc) || resp->profiles.size() != bench_xml::kListingUsers) {
    std::printf("memory: the listing was not read whole\n");
    delete resp;
    return false;
  }
  const std::size_t held = heap_meter::live_bytes() - before;
  const std::size_t peak = heap_meter::peak_bytes() - before;
  const Kept kept = kept_by(*resp);
  delete resp;
  std::printf("memory: %zu users from %zu bytes of XML\n", bench_xml::kListingUsers, doc.size());
  std::printf("memory: held %zu bytes after the parse, peak %zu bytes during it\n", held, peak);
  std::printf("memory: kept text %zu bytes; records with their text %zu bytes\n", kept.text,
              kept.records);
  std::printf("memory: held / text = %.3f, held / XML = %.3f\n", double(held) / double(kept.text),
              double(held) / double(doc.size()));
  std::printf("memory held/records = %.3f, peak/records = %.3f (goal \xE2\x89\xA4 %.2f)\n",
              double(held) / double(kept.records), double(peak) / double(kept.records), kPeakGoal);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string& doc = bench_xml::user_listing();  // built once, before anything is measured
  if (argc == 3 && std::strcmp(argv[1], "--write-listing") == 0) {
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) return 1;
    const bool written = std::fwrite(doc.data(), 1, doc.size(), out) == doc.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
  }
  if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--write-listing FILE]\n", argv[0]);
    return 64;
  }
  if (!report_memory(doc)) return 1;

  bench::Comparison c;
  c.work = kWork;
  c.unit = "MB";
  c.amount = double(doc.size()) / 1e6;
  c.goal = kSpeedGoal;
  c.ours = [&] {
    if (!ours_parse(doc)) std::abort();
  };
  c.raw = [&] {
    if (!bench_xml::raw_expat(doc)) std::abort();
  };
  bench::report(bench::compare(c));
  return 0;
}
