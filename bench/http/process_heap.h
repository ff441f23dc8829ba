// Windows: the heap bytes in use in every heap of the process. Each module of the Windows
// build has a C++ runtime of its own, so only the heaps themselves see all the allocations of
// the library, the component and WinHTTP.
#ifndef MEVHELP_BENCH_HTTP_PROCESS_HEAP_H_
#define MEVHELP_BENCH_HTTP_PROCESS_HEAP_H_

namespace bench_http {

long long heap_bytes_in_use();

}  // namespace bench_http

#endif  // MEVHELP_BENCH_HTTP_PROCESS_HEAP_H_
