// EncodingFront: the encoding of a document, as expat reads it, and its characters.
//
// The encoding comes from the byte-order mark or the first bytes (UTF-8 or UTF-16) and the
// XML declaration, which may name any encoding that charset.h knows. The front checks the
// declaration, turns every character into UTF-8, checks that each is a character XML allows,
// and hands the text to the guard in whole characters, the declaration as blanks. UTF-8
// input is handed on as it is, never copied. Other encodings that write in bytes are read
// through a Charset's tables (a byte, or a pair of bytes, for each character).
//
//   EncodingFront front(Slices::Family::kBytes, false, guard);
//   front.feed(piece, text);  ...  front.finish(text);
#ifndef XMLEVENTS_SRC_WIN_ENCODING_FRONT_H_
#define XMLEVENTS_SRC_WIN_ENCODING_FRONT_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "../charset.h"
#include "../slices.h"

namespace XMLEV {

class MarkupGuard;

class EncodingFront {
 public:
  // `family`: what the first bytes showed; `bom`: whether a byte-order mark came first
  // (it is not fed).
  EncodingFront(Slices::Family family, bool bom, MarkupGuard& guard);

  // Reads the next piece of the document; what the reader is to see goes to `out` through
  // the guard. False once the document is refused (the guard's failure says why).
  bool feed(std::string_view piece, std::string& out);
  bool finish(std::string& out);

 private:
  enum class Reading { kUtf8, kUtf16Le, kUtf16Be, kSingleBytes, kPairs };

  bool read_head(bool last, std::string& out);
  bool choose_encoding(std::string_view name, std::size_t name_at, const std::string& declaration,
                       std::string& out);
  bool fail_at(const std::string& declaration, std::size_t at, const char* message,
               std::string& out);
  bool convert(std::string_view piece, bool last, std::string& out);
  bool convert_utf8(std::string_view piece, bool last, std::string& out);
  bool convert_utf16(std::string_view piece, bool last, std::string& out);
  bool convert_single_bytes(std::string_view piece, std::string& out);
  bool convert_pairs(std::string_view piece, bool last, std::string& out);
  bool pass(std::string_view utf8, std::string& out);
  bool refuse(std::string_view good_utf8, std::string& out);
  bool refuse_partial(std::string_view good_utf8, std::string& out);

  Slices::Family family_;
  bool bom_;
  MarkupGuard& guard_;
  Reading reading_;
  const Charset* charset_ = nullptr;                // for kPairs
  const std::array<int, 256>* byte_map_ = nullptr;  // for kSingleBytes and kPairs
  bool head_done_ = false;
  std::string head_;       // the first bytes, until the declaration is known
  std::string head_text_;  // their characters, as far as read
  std::size_t head_read_ = 0;
  std::string carry_;      // the start of a character the last piece cut
  std::string converted_;  // UTF-8 made from another encoding
};

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_WIN_ENCODING_FRONT_H_
