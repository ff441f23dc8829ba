// XmppTimeToSystemTime on arbitrary bytes, in UTC and in the machine's zone. A refused text
// must leave the record untouched; an accepted one must leave wDayOfWeek and wMilliseconds 0
// and format back without overrunning.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mevhelp/servertime.h"
#include "mevhelp/xmpptime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TX::CStringT text(reinterpret_cast<const char*>(data), size);
  for (bool local : {false, true}) {
    SYSTEMTIME st;
    st.wYear = st.wMonth = st.wDayOfWeek = st.wDay = 0x5A5A;
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0x5A5A;
    if (!XmppTimeToSystemTime(text, &st, local)) {
      if (st.wYear != 0x5A5A || st.wMilliseconds != 0x5A5A || st.wDayOfWeek != 0x5A5A) std::abort();
      continue;
    }
    if (st.wDayOfWeek != 0 || st.wMilliseconds != 0) std::abort();
    std::string out;
    SystemTimeToXmppTime(st, out, local);
  }
  long long difference = 0;
  CalculateTimeDifference(text, difference);
  return 0;
}
