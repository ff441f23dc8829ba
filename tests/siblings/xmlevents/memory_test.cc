// How much memory a parse needs beyond the document it is given: a huge text node is stored
// once, and the parser never holds a second copy of the document. Linked with the benchmark
// heap meter, which counts every block obtained through operator new.
#include <gtest/gtest.h>
#include <xmlevents/xmlhandler.h>

#include <cstddef>
#include <fstream>
#include <string>

#include "bench/heap_meter.h"

namespace {

class Text : public XMLEV::CXMLHandler {
 public:
  Text() : CXMLHandler(nullptr) { AddTextSelecter("/a/", &text); }
  TX::CStringT text;
};

#if !defined(_WIN32)
constexpr std::size_t kTextBytes = std::size_t{64} << 20;

std::string huge_text_node() {
  std::string doc = "<a>";
  doc.append(kTextBytes, 'x');
  return doc + "</a>";
}
#endif

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The resident-size high-water mark in bytes, and its reset (Linux 4.0 and later).
std::size_t resident_peak() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  }
  return 0;
}
std::size_t resident_now() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  }
  return 0;
}
bool reset_resident_peak() {
  return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5");
}
#endif

TEST(Memory, AHugeTextNodeIsStoredOnceWithoutCopyingTheDocument) {
#if defined(_WIN32)
  // The reader is a DLL with a runtime of its own: the meter, which replaces operator new in
  // this program only, would not see the reader's blocks.
  GTEST_SKIP() << "the heap meter cannot see a DLL's allocations";
#else
  const std::string doc = huge_text_node();
  Text t;
  const std::size_t live_before = heap_meter::live_bytes();
  heap_meter::reset_peak();
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  const bool resident_measured = reset_resident_peak();
  const std::size_t resident_before = resident_now();
#endif
  ASSERT_TRUE(t.Parse(doc)) << t.ErrorMessage();
  ASSERT_EQ(t.text.size(), kTextBytes);

  // Growing a string by doubling would hold up to three times the text at its peak.
  const double heap_factor =
      static_cast<double>(heap_meter::peak_bytes() - live_before) / static_cast<double>(kTextBytes);
  EXPECT_LT(heap_factor, 1.6);
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // Everything the process touched, the parser's own buffers included: the text, and not a
  // copy of the document beside it. (Under AddressSanitizer freed blocks stay resident, and
  // ThreadSanitizer keeps shadow memory beside every byte.)
  if (resident_measured) {
    const double resident_factor =
        static_cast<double>(resident_peak() - resident_before) / static_cast<double>(doc.size());
    EXPECT_LT(resident_factor, 1.6);
  }
#endif
#endif
}

}  // namespace
