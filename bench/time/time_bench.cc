// ConvertSystemTimeToTime and XmppTimeToSystemTime against the C runtime's conversion of UTC
// calendar fields to epoch seconds, on the same 1024 instants from 1901 to 2100, side by side
// in one run (bench/compare). The raw side is glibc's timegm; mingw-w64 has no timegm, so the
// Windows build compares with the Microsoft runtime's _mkgmtime64, its UTC counterpart.
#include <time.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compare/compare.h"
#include "mevhelp/caltime.h"
#include "mevhelp/xmpptime.h"

namespace {

std::vector<SYSTEMTIME> make_fields() {
  std::vector<SYSTEMTIME> out;
  std::uint32_t state = 12345;
  auto next = [&] { return state = state * 1664525u + 1013904223u; };
  for (int i = 0; i < 1024; ++i) {
    SYSTEMTIME st{};
    st.wYear = static_cast<std::uint16_t>(1901 + next() % 200);
    st.wMonth = static_cast<std::uint16_t>(1 + next() % 12);
    st.wDay = static_cast<std::uint16_t>(1 + next() % 28);
    st.wHour = static_cast<std::uint16_t>(next() % 24);
    st.wMinute = static_cast<std::uint16_t>(next() % 60);
    st.wSecond = static_cast<std::uint16_t>(next() % 60);
    out.push_back(st);
  }
  return out;
}

long long raw_utc_seconds(const SYSTEMTIME& st) {
  struct tm parts = {};
  parts.tm_year = st.wYear - 1900;
  parts.tm_mon = st.wMonth - 1;
  parts.tm_mday = st.wDay;
  parts.tm_hour = st.wHour;
  parts.tm_min = st.wMinute;
  parts.tm_sec = st.wSecond;
#if defined(_WIN32)
  return _mkgmtime64(&parts);
#else
  return timegm(&parts);
#endif
}

#if defined(_WIN32)
constexpr const char* kRaw = "_mkgmtime64";
#else
constexpr const char* kRaw = "timegm";
#endif

}  // namespace

int main() {
  const std::vector<SYSTEMTIME> fields = make_fields();
  std::vector<TX::CStringT> texts;
  for (const SYSTEMTIME& st : fields) {
    std::string text;
    SystemTimeToXmppTime(st, text, false);
    texts.emplace_back(text);
  }
  const double records = static_cast<double>(fields.size());

  auto raw = [&] {
    long long sum = 0;
    for (const SYSTEMTIME& st : fields) sum += raw_utc_seconds(st);
    bench::keep(sum);
  };

  // Both comparisons run against the same raw conversion of the same instants.
  auto against_raw = [&](const char* ours_name, double goal) {
    bench::Comparison c;
    c.work = std::string(ours_name) + " vs " + kRaw;
    c.unit = "records";
    c.amount = records;
    c.goal = goal;
    c.raw = raw;
    return c;
  };

  bench::Comparison convert = against_raw("ConvertSystemTimeToTime", 10.0);
  convert.ours = [&] {
    long long sum = 0;
    for (const SYSTEMTIME& st : fields) sum += ConvertSystemTimeToTime(st);
    bench::keep(sum);
  };

  bench::Comparison parse = against_raw("XmppTimeToSystemTime", 3.0);
  parse.ours = [&] {
    unsigned sum = 0;
    for (const TX::CStringT& text : texts) {
      SYSTEMTIME st;
      sum += XmppTimeToSystemTime(text, &st, false) ? st.wSecond : 0;
    }
    bench::keep(sum);
  };

  for (const bench::Comparison* c : {&convert, &parse}) bench::report(bench::compare(*c));
  return 0;
}
