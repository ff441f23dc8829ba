/*
 * Stores answers in a session and wipes ticket requests from it.
 */
#include "http/session_context.h"

#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kTicketRequest = "cmd=execute&task=GrantSessionTicket&xml=";
constexpr std::uint32_t kTicketKeepLimit = 41;  // a body this long or shorter is kept

}  // namespace

void session_context::store_answer(std::uint32_t error, std::uint32_t code,
                                   ResponseChunkPtr chunk) {
  error_ = error;
  code_ = code;
  if (chunk) {
    response_ = std::move(chunk);
    state_ = SessionState::kAnswered;
  }
}

void session_context::wipe_ticket_request() {
  // The marker may stand anywhere in the body. It is 40 characters long, so a 41-byte body holding
  // it is kept and a 42-byte one is wiped.
  if (post_data_.size() > kTicketKeepLimit &&
      post_data_.view().find(kTicketRequest) != std::string_view::npos) {
    post_data_.wipe();
  }
}
