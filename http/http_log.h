// Log lines and assertion reports of the session layer. They carry the file name "httputilx",
// the layer's chief header, wherever in the layer they are written.
#ifndef MEVHELP_HTTP_HTTP_LOG_H_
#define MEVHELP_HTTP_HTTP_LOG_H_

#include "mevhelp/mevtrace.h"

#define HTTP_LOG(level, fn) MEV_LOG_AT("httputilx", level, fn)
#define HTTP_WLOG(level, fn) MEV_WLOG_AT("httputilx", level, fn)
#define HTTP_ASSERT(expr, fn)                                                \
  do {                                                                       \
    if (!(expr)) ::mevhelp::assert_report("httputilx", __LINE__, fn, #expr); \
  } while (0)

#endif  // MEVHELP_HTTP_HTTP_LOG_H_
