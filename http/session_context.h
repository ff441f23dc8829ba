// session_context: the record of one HTTP request session.
//
// The record holds what invoke2 filled in, the request's handle and the last answer, and
// keeps its own body and answer. Its life cycle needs the session registry and lives with it
// (http_session_mgr.h): _invoke sends the session and, on the first send, registers it;
// on_request_complete runs the caller's callback when the answer has been stored. Ownership
// is shared: a session stays alive while the registry or any thread at work on it (an answer
// being completed, an accessor) holds it, and is destroyed when the last one lets go.
#ifndef MEVHELP_HTTP_SESSION_CONTEXT_H_
#define MEVHELP_HTTP_SESSION_CONTEXT_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "http/post_data.h"
#include "http/response_chunk.h"
#include "mevhelp/httputilx.h"

// The values of state_, as get_http_state reports them.
enum class SessionState : std::uint32_t {
  kNew = 0,       // created, or being sent again by reinvoke
  kStarted = 2,   // filled by invoke2: started, or waiting for the main thread to start it
  kAnswered = 7,  // an answer body is stored
};

struct session_context : std::enable_shared_from_this<session_context> {
  session_context() = default;
  session_context(const session_context&) = delete;
  session_context& operator=(const session_context&) = delete;

  // Records an answer event: its error and status code and, when `chunk` is not null, its
  // body, which replaces the former one and makes the session answered. Without a chunk
  // the former body and the state stay.
  void store_answer(std::uint32_t error, std::uint32_t code, ResponseChunkPtr chunk);

  // Wipes the kept body when it is a session-ticket request: its credentials are not kept
  // once the request has been handed over.
  void wipe_ticket_request();

  // Sends the session through the component. A first send (resend false) registers the
  // session and is true; a resend is always false. False also when nothing could be sent.
  bool _invoke(bool resend);
  // Runs the completion callback and, with auto_delete_, ends the request and the session.
  void on_request_complete();

  std::string url_;
  std::string headers_;
  SessionState state_ = SessionState::kNew;
  ResponseChunkPtr response_;
  std::uint32_t result_ = 0;  // nothing writes it
  std::uint32_t error_ = 0;
  std::uint32_t code_ = 0;
  bool auto_delete_ = true;
  http_complete_proc_t complete_proc_;
  unsigned long user_context_ = 0;
  bool build_only_ = false;
  http_method_t method_ = HTTP_METHOD_POST;
  PostData post_data_;
  std::atomic<std::uintptr_t> handle_{0};  // read by the answer thread's lookup
  bool set_connect_timeout_ = false;
};

#endif  // MEVHELP_HTTP_SESSION_CONTEXT_H_
