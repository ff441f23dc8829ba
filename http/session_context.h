// session_context: one HTTP request session.
//
// invoke2 builds a session; _invoke hands it to the HTTP component and, on the first send,
// registers it with the session manager, which then shares its ownership: a session stays
// alive while the registry or any thread at work on it (an answer being completed, an
// accessor) holds it, and is destroyed when the last one lets go.
#ifndef MEVHELP_HTTP_SESSION_CONTEXT_H_
#define MEVHELP_HTTP_SESSION_CONTEXT_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "http/response_chunk.h"
#include "mevhelp/httputilx.h"

struct session_context : std::enable_shared_from_this<session_context> {
  session_context() = default;
  session_context(const session_context&) = delete;
  session_context& operator=(const session_context&) = delete;
  // Wipes the kept request body and releases the answer.
  ~session_context();

  // Replaces the kept body with a copy of `size` bytes followed by one zero byte; the former
  // copy is wiped first.
  void set_post_data(const void* data, std::uint32_t size);
  // Wipes and drops the kept body.
  void wipe_post_data();

  // Sends the session through the component. A first send (resend false) registers the
  // session and is true; a resend is always false. False also when nothing could be sent.
  bool _invoke(bool resend);
  // Runs the completion callback and, with auto_delete_, ends the request and the session.
  void on_request_complete();

  std::string url_;
  std::string headers_;
  std::uint32_t state_ = 0;
  response_chunk* response_ = nullptr;
  std::uint32_t result_ = 0;
  std::uint32_t error_ = 0;
  std::uint32_t code_ = 0;
  bool auto_delete_ = true;
  http_complete_proc_t complete_proc_;
  unsigned long user_context_ = 0;
  bool build_only_ = false;
  http_method_t method_ = HTTP_METHOD_POST;
  std::unique_ptr<unsigned char[]> post_data_;
  std::uint32_t post_size_ = 0;
  std::atomic<std::uintptr_t> handle_{0};  // read by the answer thread's lookup
  bool set_connect_timeout_ = false;
};

// Sends a new session; on failure it is dropped (and destroyed unless someone else holds it).
// Returns the session or null.
session_context* start_session(const std::shared_ptr<session_context>& s);

// The callback given out for a session that is not alive: logs its call and does nothing else.
void default_http_complete_proc(long context, session_context* session);

#endif  // MEVHELP_HTTP_SESSION_CONTEXT_H_
