// The reader with fifteen text selectors and one node list (what the compact profile
// listing registers) against expat with empty handlers, on the same 20 MB listing, in the
// same run. Each iteration parses the listing once each way; the counters give both
// throughputs and their ratio (goal: ours/raw of at least 0.8).
#include <benchmark/benchmark.h>
#include <expat.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "xml/listing_handler.h"
#include "xml/user_listing.h"

namespace {

void XMLCALL raw_start(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL raw_end(void*, const XML_Char*) {}
void XMLCALL raw_text(void*, const XML_Char*, int) {}

bool raw_parse(const std::string& doc) {
  XML_Parser p = XML_ParserCreate(nullptr);
  XML_SetElementHandler(p, raw_start, raw_end);
  XML_SetCharacterDataHandler(p, raw_text);
  const bool ok = XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(p);
  return ok;
}

double total_ours = 0, total_raw = 0;

void BM_ListingOursVsRawExpat(benchmark::State& state) {
  const std::string& doc = bench_xml::user_listing();
  using Clock = std::chrono::steady_clock;
  double ours = 0, raw = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (!raw_parse(doc)) state.SkipWithError("raw expat failed");
    auto t1 = Clock::now();
    bench_xml::ListingHandler h;
    if (!h.Parse(doc) || h.users != bench_xml::kListingUsers) {
      state.SkipWithError("the reader failed");
    }
    benchmark::DoNotOptimize(h.bytes);
    auto t2 = Clock::now();
    raw += std::chrono::duration<double>(t1 - t0).count();
    ours += std::chrono::duration<double>(t2 - t1).count();
  }
  const double mb = static_cast<double>(doc.size()) * static_cast<double>(state.iterations()) / 1e6;
  state.counters["doc_MB"] = static_cast<double>(doc.size()) / 1e6;
  state.counters["ours_MBps"] = mb / ours;
  state.counters["raw_MBps"] = mb / raw;
  state.counters["ratio_ours_raw"] = raw / ours;
  total_ours += ours;
  total_raw += raw;
}
BENCHMARK(BM_ListingOursVsRawExpat)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (total_ours > 0) std::printf("ratio ours/raw = %.2f\n", total_raw / total_ours);
  return 0;
}
