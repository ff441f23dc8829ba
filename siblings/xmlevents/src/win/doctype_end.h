// DoctypeEnd: where a document type declaration ends, found one character at a time, so
// that the guard can gather the declaration whole before reading it.
#ifndef XMLEVENTS_SRC_WIN_DOCTYPE_END_H_
#define XMLEVENTS_SRC_WIN_DOCTYPE_END_H_

namespace XMLEV {

// Reads a declaration that begins "<!DOCTYPE" past quoted literals, comments and processing
// instructions.
class DoctypeEnd {
 public:
  // True when `c` is the declaration's closing '>'.
  bool take(char c);

 private:
  enum class At {
    kMain,
    kQuote,
    kSubset,
    kSubsetQuote,
    kLt,
    kLtBang,
    kLtBangDash,
    kComment,
    kCommentDash,
    kCommentDashDash,
    kPi,
    kPiQuestion,
    kAfterSubset
  };
  At at_ = At::kMain;
  char quote_ = 0;
};

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_WIN_DOCTYPE_END_H_
