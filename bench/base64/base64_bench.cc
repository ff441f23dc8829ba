// EncodeBase64 and DecodeBase64 against OpenSSL's EVP_EncodeBlock / EVP_DecodeBlock on the
// same data in the same run, with memcpy of the same size as the limit. Throughput counts
// the raw bytes (encoder input, decoder output). After the table, one line per size and
// direction gives "ratio ours/openssl" and "ratio ours/memcpy".
#include <benchmark/benchmark.h>
#include <mevhelp/base64.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

std::string random_bytes(std::size_t n) {
  std::mt19937 rng(42);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

std::string encoded(const std::string& data) {
  return EncodeBase64(data.data(), static_cast<unsigned>(data.size())).str();
}

void BM_Encode_Ours(benchmark::State& state) {
  const std::string data = random_bytes(state.range(0));
  for (auto _ : state) {
    TX::CStringT text = EncodeBase64(data.data(), static_cast<unsigned>(data.size()));
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Encode_OpenSsl(benchmark::State& state) {
  const std::string data = random_bytes(state.range(0));
  std::vector<unsigned char> out(data.size() / 3 * 4 + 5);
  for (auto _ : state) {
    benchmark::DoNotOptimize(EVP_EncodeBlock(out.data(),
                                             reinterpret_cast<const unsigned char*>(data.data()),
                                             static_cast<int>(data.size())));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Decode_Ours(benchmark::State& state) {
  const std::string text = encoded(random_bytes(state.range(0)));
  std::vector<unsigned char> out(text.size() / 4 * 3);
  for (auto _ : state) {
    unsigned len = static_cast<unsigned>(out.size());
    DecodeBase64(text.c_str(), out.data(), len);
    benchmark::DoNotOptimize(len);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Decode_OpenSsl(benchmark::State& state) {
  const std::string text = encoded(random_bytes(state.range(0)));
  std::vector<unsigned char> out(text.size() / 4 * 3);
  for (auto _ : state) {
    benchmark::DoNotOptimize(EVP_DecodeBlock(out.data(),
                                             reinterpret_cast<const unsigned char*>(text.data()),
                                             static_cast<int>(text.size())));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The limit: copying the raw bytes (the encoded text is 4/3 as large).
void BM_Copy_Memcpy(benchmark::State& state) {
  const std::string data = random_bytes(state.range(0));
  std::vector<char> out(data.size());
  for (auto _ : state) {
    std::memcpy(out.data(), data.data(), data.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

constexpr long kSizes[] = {64 << 10, 1 << 20};

// Collects bytes per second by name while the console reporter prints as usual.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end()) rates_[run.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    for (const char* op : {"Encode", "Decode"}) {
      for (long size : kSizes) {
        const std::string suffix = "/" + std::to_string(size);
        const double ours = rate(std::string("BM_") + op + "_Ours" + suffix);
        const double ssl = rate(std::string("BM_") + op + "_OpenSsl" + suffix);
        const double copy = rate("BM_Copy_Memcpy" + suffix);
        if (ours == 0 || ssl == 0 || copy == 0) continue;
        std::printf(
            "%s %7ld bytes: ours %.2f GB/s, openssl %.2f GB/s, memcpy %.2f GB/s; "
            "ratio ours/openssl = %.2f, ratio ours/memcpy = %.2f\n",
            op, size, ours / 1e9, ssl / 1e9, copy / 1e9, ours / ssl, ours / copy);
      }
    }
  }

 private:
  double rate(const std::string& name) const {
    auto it = rates_.find(name);
    return it == rates_.end() ? 0 : it->second;
  }
  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  for (long size : kSizes) {
    benchmark::RegisterBenchmark("BM_Encode_Ours", BM_Encode_Ours)->Arg(size);
    benchmark::RegisterBenchmark("BM_Encode_OpenSsl", BM_Encode_OpenSsl)->Arg(size);
    benchmark::RegisterBenchmark("BM_Decode_Ours", BM_Decode_Ours)->Arg(size);
    benchmark::RegisterBenchmark("BM_Decode_OpenSsl", BM_Decode_OpenSsl)->Arg(size);
    benchmark::RegisterBenchmark("BM_Copy_Memcpy", BM_Copy_Memcpy)->Arg(size);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
