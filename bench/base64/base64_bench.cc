// The Base64 codec against the system's raw codec (raw_base64.h) on the same random data, side
// by side in one run (bench/compare): the exported EncodeBase64 / DecodeBase64 on 64 KiB and
// 1 MiB, then each processor path of the codec by itself on 1 MiB in caller buffers, as the
// raw codec works, and the AVX2 decoder against the AVX2 encoder. Speeds count the raw bytes
// (the encoder's input, the decoder's output); memcpy of the same bytes is printed as the
// limit.
#include <mevhelp/base64.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base64/raw_base64.h"
#include "compare/compare.h"
#include "crypto/base64/base64_codec.h"

namespace {

namespace b64 = mevhelp::base64;

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;
constexpr double kGoal = 2.0;  // against the raw codec, on every path
constexpr double kDecodeAgainstEncodeGoal = 0.9;

std::string random_bytes(std::size_t n) {
  std::mt19937 rng(42);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// Input, text and output buffers for one size, shared by both sides.
struct Buffers {
  explicit Buffers(std::size_t n)
      : data(random_bytes(n)),
        text(EncodeBase64(data.data(), static_cast<unsigned>(n)).str()),
        chars(b64::encoded_size(n) + 1),
        bytes(n + 3) {}
  const std::uint8_t* in() const { return reinterpret_cast<const std::uint8_t*>(data.data()); }

  std::string data;
  std::string text;
  std::vector<char> chars;
  std::vector<std::uint8_t> bytes;
};

std::string size_name(std::size_t n) {
  return n >= kMiB ? std::to_string(n / kMiB) + " MiB" : std::to_string(n / kKiB) + " KiB";
}

bench::Comparison raw_encode(const std::string& work, Buffers& b, std::function<void()> ours) {
  return bench::in_megabytes(work, b.data.size(), kGoal, std::move(ours), [&b] {
    bench::keep(raw_base64::encode(b.in(), b.data.size(), b.chars.data(), b.chars.size()));
  });
}

bench::Comparison raw_decode(const std::string& work, Buffers& b, std::function<void()> ours) {
  return bench::in_megabytes(work, b.data.size(), kGoal, std::move(ours), [&b] {
    bench::keep(raw_base64::decode(b.text.data(), b.text.size(), b.bytes.data(), b.bytes.size()));
  });
}

using EncodeFn = std::size_t (*)(const std::uint8_t*, std::size_t, char*, std::size_t);
using DecodeFn = std::size_t (*)(const char*, std::size_t, std::uint8_t*, std::size_t);

struct Path {
  const char* name;
  bool available;
  EncodeFn encode;
  DecodeFn decode;
};

void print_limit(Buffers& b) {
  std::vector<char> copy(b.data.size());
  const auto start = std::chrono::steady_clock::now();
  int calls = 0;
  double seconds = 0;
  while (seconds < 0.2) {
    std::memcpy(copy.data(), b.data.data(), copy.size());
    bench::keep(copy.data());
    ++calls;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::printf("limit: memcpy of %s at %.4g MB/s\n", size_name(b.data.size()).c_str(),
              calls * (b.data.size() / 1e6) / seconds);
}

}  // namespace

int main() {
  std::printf("raw codec: %s\n", raw_base64::name());
  Buffers small(64 * kKiB);
  Buffers large(kMiB);
  print_limit(large);

  // The exported functions, as callers use them (the text allocated, the capacity zeroed).
  for (Buffers* b : {&small, &large}) {
    const std::string size = size_name(b->data.size());
    bench::report(bench::compare(raw_encode("Base64 encode, " + size + ", EncodeBase64", *b, [b] {
      bench::keep(EncodeBase64(b->data.data(), static_cast<unsigned>(b->data.size())).size());
    })));
    bench::report(bench::compare(raw_decode("Base64 decode, " + size + ", DecodeBase64", *b, [b] {
      unsigned len = static_cast<unsigned>(b->bytes.size());
      DecodeBase64(b->text.c_str(), b->bytes.data(), len);
      bench::keep(len);
    })));
  }

  // Each path of the codec on caller buffers, as the raw codec works.
  const Path paths[] = {{"scalar", true, b64::encode_scalar, b64::decode_scalar},
                        {"SSSE3", b64::ssse3_available(), b64::encode_ssse3, b64::decode_ssse3},
                        {"AVX2", b64::avx2_available(), b64::encode_avx2, b64::decode_avx2}};
  Buffers& b = large;
  for (const Path& p : paths) {
    if (!p.available) {
      std::printf("path %s: not on this processor\n", p.name);
      continue;
    }
    bench::report(bench::compare(
        raw_encode("Base64 encode, 1 MiB, " + std::string(p.name) + " path", b, [&b, &p] {
          bench::keep(p.encode(b.in(), b.data.size(), b.chars.data(), b.chars.size()));
        })));
    bench::report(bench::compare(
        raw_decode("Base64 decode, 1 MiB, " + std::string(p.name) + " path", b, [&b, &p] {
          bench::keep(p.decode(b.text.data(), b.text.size(), b.bytes.data(), b.bytes.size()));
        })));
  }

  // The AVX2 decoder keeps up with the AVX2 encoder (both counted in raw bytes).
  if (b64::avx2_available()) {
    bench::report(bench::compare(bench::in_megabytes(
        "Base64 AVX2 decode against AVX2 encode, 1 MiB", b.data.size(), kDecodeAgainstEncodeGoal,
        [&b] {
          bench::keep(
              b64::decode_avx2(b.text.data(), b.text.size(), b.bytes.data(), b.bytes.size()));
        },
        [&b] {
          bench::keep(b64::encode_avx2(b.in(), b.data.size(), b.chars.data(), b.chars.size()));
        })));
  }
  return 0;
}
