// Counts the bytes held through global operator new, so that a benchmark can tell how much
// memory a piece of work keeps and how much it needed at its peak. Linking heap_meter.cc
// into a program replaces the global allocation functions of that program (and of the shared
// libraries it loads, which resolve them to the program's). Safe from any thread.
#ifndef MEVHELP_BENCH_HEAP_METER_H_
#define MEVHELP_BENCH_HEAP_METER_H_

#include <cstddef>

namespace heap_meter {

// Bytes requested through operator new and not yet deleted.
std::size_t live_bytes();
// The highest live_bytes since the last reset_peak.
std::size_t peak_bytes();
// Starts a new peak from the bytes held now.
void reset_peak();

}  // namespace heap_meter

#endif  // MEVHELP_BENCH_HEAP_METER_H_
