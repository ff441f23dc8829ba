/*
 * Follows a declaration as a state machine, keeping its place in at_ and the open quote in quote_
 * between calls. Quotes, comments and processing instructions hide what is inside them, so a '>'
 * or ']' there ends nothing. One object serves one declaration, as nothing puts at_ back to the
 * start.
 */
#include "doctype_end.h"

namespace XMLEV {

bool DoctypeEnd::take(char c) {
  switch (at_) {
    case At::kMain:
      if (c == '"' || c == '\'') {
        quote_ = c;
        at_ = At::kQuote;
      } else if (c == '[') {
        at_ = At::kSubset;
      }
      return c == '>';
    case At::kQuote:
      if (c == quote_) at_ = At::kMain;
      return false;
    case At::kSubset:
    case At::kSubsetQuote:
      if (at_ == At::kSubsetQuote) {
        if (c == quote_) at_ = At::kSubset;
      } else if (c == '"' || c == '\'') {
        quote_ = c;
        at_ = At::kSubsetQuote;
      } else if (c == '<') {
        at_ = At::kLt;
      } else if (c == ']') {
        at_ = At::kAfterSubset;
      }
      // A '>' met in the subset closes an inner declaration, so the answer stays false until after
      // ']'.
      return false;
    case At::kLt:
      at_ = c == '!' ? At::kLtBang : c == '?' ? At::kPi : At::kSubset;
      return false;
    case At::kLtBang:
      at_ = c == '-' ? At::kLtBangDash : At::kSubset;
      return false;
    case At::kLtBangDash:
      at_ = c == '-' ? At::kComment : At::kSubset;
      return false;
    case At::kComment:
      if (c == '-') at_ = At::kCommentDash;
      return false;
    case At::kCommentDash:
      at_ = c == '-' ? At::kCommentDashDash : At::kComment;
      return false;
    case At::kCommentDashDash:
      // In "--->" the third dash keeps the state, so the '>' still closes the comment.
      at_ = c == '>' ? At::kSubset : c == '-' ? At::kCommentDashDash : At::kComment;
      return false;
    case At::kPi:
      if (c == '?') at_ = At::kPiQuestion;
      return false;
    case At::kPiQuestion:
      at_ = c == '>' ? At::kSubset : c == '?' ? At::kPiQuestion : At::kPi;
      return false;
    case At::kAfterSubset:
      return c == '>';
  }
  return false;
}

}  // namespace XMLEV
