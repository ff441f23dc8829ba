// CUserMinProfileResp on the generated listing of 60,000 users (about 20 MB), against expat
// with empty handlers on the same text, in the same run. Prints the throughput ratio and what
// the response holds in memory against the data it keeps.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

#include "heap_meter.h"
#include "mevhelp/wapi/user_profile.h"
#include "xml/user_listing.h"

namespace {

void XMLCALL on_start(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL on_end(void*, const XML_Char*) {}
void XMLCALL on_text(void*, const XML_Char*, int) {}

bool raw_parse(const std::string& doc) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetElementHandler(parser, &on_start, &on_end);
  XML_SetCharacterDataHandler(parser, &on_text);
  const bool ok = XML_Parse(parser, doc.data(), static_cast<int>(doc.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok;
}

// The response is built, fed and destroyed, as a caller would use it.
bool ours_parse(const std::string& doc) {
  CUserMinProfileResp resp(TX::CStringT(bench_xml::kListingPrefix));
  const bool ok = resp.Parse(doc) && resp.profiles.size() == bench_xml::kListingUsers;
  benchmark::DoNotOptimize(resp.profiles.data());
  return ok;
}

double total_ours = 0, total_raw = 0;

// Each iteration reads the listing once each way, so that the load of a shared machine falls
// on both alike; the counters give both throughputs and their ratio.
void BM_MinProfileVsRawExpat(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::string& doc = bench_xml::user_listing();
  double ours = 0, raw = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!raw_parse(doc)) state.SkipWithError("expat refused the listing");
    const auto t1 = Clock::now();
    if (!ours_parse(doc)) state.SkipWithError("the listing was not read whole");
    const auto t2 = Clock::now();
    raw += std::chrono::duration<double>(t1 - t0).count();
    ours += std::chrono::duration<double>(t2 - t1).count();
  }
  const double mb = double(doc.size()) * double(state.iterations()) / 1e6;
  state.counters["doc_MB"] = double(doc.size()) / 1e6;
  state.counters["ours_MBps"] = mb / ours;
  state.counters["raw_MBps"] = mb / raw;
  state.counters["ratio_ours_raw"] = raw / ours;
  total_ours += ours;
  total_raw += raw;
}
BENCHMARK(BM_MinProfileVsRawExpat)->Unit(benchmark::kMillisecond)->MinTime(3.0);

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

void report_memory() {
  const std::string& doc = bench_xml::user_listing();
  const std::size_t before = heap_meter::live_bytes();
  heap_meter::reset_peak();
  auto* resp = new CUserMinProfileResp(TX::CStringT(bench_xml::kListingPrefix));
  if (!resp->Parse(doc)) {
    std::printf("memory: the listing was not read\n");
    delete resp;
    return;
  }
  const std::size_t held = heap_meter::live_bytes() - before;
  const std::size_t peak = heap_meter::peak_bytes() - before;
  const Kept kept = kept_by(*resp);
  std::printf("memory: %zu users from %zu bytes of XML\n", resp->profiles.size(), doc.size());
  std::printf("memory: held %zu bytes after the parse, peak %zu bytes during it\n", held, peak);
  std::printf("memory: kept text %zu bytes; records with their text %zu bytes\n", kept.text,
              kept.records);
  std::printf("memory: held / records = %.3f, peak / records = %.3f\n",
              double(held) / double(kept.records), double(peak) / double(kept.records));
  std::printf("memory: held / text = %.3f, held / XML = %.3f\n", double(held) / double(kept.text),
              double(held) / double(doc.size()));
  delete resp;
}

}  // namespace

int main(int argc, char** argv) {
  bench_xml::user_listing();  // built once, before anything is measured
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (total_ours > 0) {
    std::printf(
        "ratio ours/raw = %.2f (throughput of CUserMinProfileResp / raw expat; goal >= 0.6)\n",
        total_raw / total_ours);
  }
  report_memory();
  return 0;
}
