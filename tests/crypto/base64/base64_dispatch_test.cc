// The codec runs the best routines that the processor has, on 64-bit and on 32-bit x86 builds
// alike: the features it sees are checked against CPUID read here straight from the processor.
#include <gtest/gtest.h>

#include "crypto/base64/base64_codec.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>

namespace {

namespace b64 = mevhelp::base64;

bool processor_has_ssse3() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  return __get_cpuid(1, &a, &b, &c, &d) != 0 && (c & bit_SSSE3) != 0;
}

// AVX2 counts only when the system saves the vector registers (OSXSAVE, and XCR0 with the
// SSE and AVX states).
bool processor_has_avx2() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) {
    return false;
  }
  unsigned xcr0_low = 0, xcr0_high = 0;
  asm volatile("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  if ((xcr0_low & 6) != 6) return false;
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & bit_AVX2) != 0;
}

TEST(Base64DispatchTest, SeesTheProcessorsVectorUnits) {
  EXPECT_EQ(b64::ssse3_available(), processor_has_ssse3());
  EXPECT_EQ(b64::avx2_available(), processor_has_avx2());
}

TEST(Base64DispatchTest, ChoosesTheBestPathThereIs) {
  const b64::Path best = processor_has_avx2()    ? b64::Path::kAvx2
                         : processor_has_ssse3() ? b64::Path::kSsse3
                                                 : b64::Path::kScalar;
  EXPECT_EQ(b64::chosen_path(), best);
}

}  // namespace

#endif
