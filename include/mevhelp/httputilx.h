// Asynchronous HTTP request sessions.
//
// invoke2 starts a request and returns its session at once; the completion callback runs
// with the caller's context value and the session when the answer arrives, on the HTTP
// component's thread. Inside the callback the accessors read the answer:
//
//   void on_done(long context, session_context* s) {
//     const std::string_view body = get_response_body(s);  // exactly the received bytes
//     if (get_http_error(s) == 0 && get_http_code(s) == 200) use(body);
//   }
//   invoke2("https://example.test/api", "", data, size, 0, on_done, 7, HTTP_METHOD_POST, 0,
//           true);
//
// The first invoke2 of the process makes its thread the main thread: its message loop
// (tidepump) is hooked, and every new request is sent from it, so that thread must live as
// long as requests are made and its host must run the loop (tidepump::run_until /
// run_pending). A request started on another thread is handed to the main loop; once the main
// thread has ended, such a request is refused (null, with an error line). After the callback
// returns the session ends (set_auto_delete(s, false) keeps it until cancel_http_request).
// Every accessor checks that its session is alive and gives a neutral result (0, null,
// empty) with an error log line when it is not; the accessors may be called from any thread.
//
// A request waits for its answer as long as the server keeps the connection alive: a peer
// that is gone without a word is noticed by TCP keep-alive probes after 90 s of silence,
// but a live server that is only slow (a long poll) is waited for without end. A caller
// bounds a request with set_connect_timeout (a connection not made, or silent, for 120 s
// ends it with error 28) or by cancel_http_request from a timer of its own.
#ifndef MEVHELP_HTTPUTILX_H_
#define MEVHELP_HTTPUTILX_H_

#include <tx/cstring.h>

#include <functional>
#include <string_view>

#include "mevhelp/export.h"

// One HTTP session; opaque to callers.
struct session_context;

// Request methods; a value indexes the method table (get_http_method_name).
enum http_method_t {
  HTTP_METHOD_OPTIONS = 0,
  HTTP_METHOD_GET = 1,
  HTTP_METHOD_HEAD = 2,
  HTTP_METHOD_POST = 3,
  HTTP_METHOD_PUT = 4,
  HTTP_METHOD_DELETE = 5,
  HTTP_METHOD_TRACE = 6,
  HTTP_METHOD_BCOPY = 7,
  HTTP_METHOD_BDELETE = 8,
  HTTP_METHOD_BMOVE = 9,
  HTTP_METHOD_BPROPFIND = 10,
  HTTP_METHOD_BPROPPATCH = 11,
  HTTP_METHOD_COPY = 12,
  HTTP_METHOD_LOCK = 13,
  HTTP_METHOD_MKCOL = 14,
  HTTP_METHOD_MOVE = 15,
  HTTP_METHOD_NOTIFY = 16,
  HTTP_METHOD_POLL = 17,
  HTTP_METHOD_PROPFIND = 18,
  HTTP_METHOD_PROPPATCH = 19,
  HTTP_METHOD_SEARCH = 20,
  HTTP_METHOD_SUBSCRIBE = 21,
  HTTP_METHOD_UNLOCK = 22,
  HTTP_METHOD_UNSUBSCRIBE = 23,
  HTTP_METHOD_X_MS_ENUMATTS = 24,
};

// The completion callback: (invoke2's user context, converted to long; the session).
using http_complete_proc_t = std::function<void(long, session_context*)>;

// Flag of invoke2: build the session only; nothing is sent and the result is null.
inline constexpr unsigned long kInvokeBuildOnly = 16;

// Starts a request. `url` and `headers` are zero-terminated; empty headers send
// "Content-Type: application/x-www-form-urlencoded;charset:utf-8". The `post_size` bytes at
// `post_data` are copied (null only with size 0; at most 2^32 - 1 bytes, and on a 32-bit
// system no more than the copy can be allocated).
// `set_connect_timeout` applies a 120-second connection time-out. `timeout` is not used (see
// above for how to bound a request). `user_context` reaches the callback as its first
// argument, converted to long (a value above LONG_MAX arrives negative).
// Returns the session (on another thread than the main one: before it is sent, and it can be
// cancelled already), or null, with an error line, for an empty proc (without
// kInvokeBuildOnly), an empty url, a method outside the table, a null body with a size, a
// body too large, a request that could not be started or handed to the main loop, or after
// the library shut down; null without a line for kInvokeBuildOnly.
MEVHELP_API session_context* invoke2(const char* url, const char* headers, const void* post_data,
                                     unsigned long post_size, unsigned long flags,
                                     http_complete_proc_t proc, unsigned long user_context,
                                     http_method_t method, unsigned long timeout,
                                     bool set_connect_timeout);

// Sends a live session again, on the calling thread; its earlier request's answer will find
// no session. False for a session that is not alive.
MEVHELP_API bool reinvoke(session_context* s);

// Ends a live session at once, also one still waiting for the main loop: its request is
// ended in the component (its connection and memory released) and its callback does not run
// unless it has begun already. False when `s` is not alive. The pointer must not be used
// afterwards.
MEVHELP_API bool cancel_http_request(session_context* s);

// The method of that name, ignoring ASCII case; GET when no name matches.
MEVHELP_API http_method_t get_http_method_by_name(const char* name);

// The method's name ("POST"), or null for a value outside the table.
MEVHELP_API const char* get_http_method_name(http_method_t method);

// Accessors. Each reads or writes a live session; for any other pointer it logs an error
// and gives the neutral result named.
MEVHELP_API unsigned long get_http_code(session_context* s);     // 0
MEVHELP_API unsigned long get_http_error(session_context* s);    // 0 (libcurl's error code)
MEVHELP_API unsigned long get_http_result(session_context* s);   // 0
MEVHELP_API unsigned long get_http_state(session_context* s);    // 0 (2 started, 7 answered)
MEVHELP_API unsigned long get_user_context(session_context* s);  // 0
// The kept request body (null once a session ticket request was sent); size untouched when
// the session is not alive.
MEVHELP_API void* get_post_data(session_context* s, unsigned long& size);
// The answer's bytes, followed by 32 zero bytes. Mind the length: it is the number of
// received bytes PLUS 31 (a 5-byte answer gives 36), so parse get_response_body instead, or
// `length - 31` bytes. Null with length 0 before an answer with a body; null with length
// untouched for a dead session.
MEVHELP_API void* get_response_data(session_context* s, int& length);
// The answer's body: exactly the received bytes (the zero bytes after them not counted),
// valid while the session lives and gets no other answer. Its data() is null before an
// answer with a body (an empty body is a non-null view of size 0), and for a dead session,
// which also gets an error line.
MEVHELP_API std::string_view get_response_body(session_context* s);
MEVHELP_API TX::CStringT get_url(session_context* s);                   // empty
MEVHELP_API bool set_url(session_context* s, const TX::CStringT& url);  // false
MEVHELP_API void set_auto_delete(session_context* s, bool auto_delete);
// The completion callback; for a dead session one that only logs the call.
MEVHELP_API http_complete_proc_t get_complete_proc(session_context* s);
// Has no effect.
MEVHELP_API void set_timeout(session_context* s, unsigned long value);

#endif  // MEVHELP_HTTPUTILX_H_
