// Counts the heap bytes that operator new has handed out and not yet taken back, across the
// whole process (the library's allocations included).
#ifndef MEVHELP_BENCH_HTTP_HEAP_COUNTER_H_
#define MEVHELP_BENCH_HTTP_HEAP_COUNTER_H_

long long heap_bytes_live();

#endif  // MEVHELP_BENCH_HTTP_HEAP_COUNTER_H_
