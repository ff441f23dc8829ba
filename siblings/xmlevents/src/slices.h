// Slices: the document as the back ends read it, in pieces of at most kSliceBytes.
//
// The pieces hold the document without what surrounds it harmlessly: the blanks before it
// (after an optional byte-order mark, which comes first as a piece of its own) and the NUL
// units after it, which some senders pad an answer with. A caller's buffer is never copied;
// a file is read one slice at a time, so that a parse never holds a whole document twice.
//
//   Slices slices(std::string_view(data, size));
//   for (std::string_view piece; slices.next(piece);) feed(piece);
//   if (slices.read_failed()) ...;
#ifndef XMLEVENTS_SRC_SLICES_H_
#define XMLEVENTS_SRC_SLICES_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "text_position.h"

namespace XMLEV {

class Slices {
 public:
  static constexpr std::size_t kSliceBytes = std::size_t{64} * 1024;

  // How the document's characters are stored, as its first bytes tell.
  enum class Family { kBytes, kUtf16Le, kUtf16Be };

  explicit Slices(std::string_view document);
  // Reads `file` (not closed here); `path` names it in messages.
  Slices(std::FILE* file, std::string path);
  Slices(const Slices&) = delete;
  Slices& operator=(const Slices&) = delete;

  // The next piece, never empty; false at the end of the document or when reading failed.
  // A piece stays valid until the next call.
  bool next(std::string_view& piece);
  // After next() returned a piece: whether it is sure to be the last one (a caller's buffer
  // whose end it reached; a file is known to end only when next() returns false).
  bool at_end() const {
    return file_ == nullptr && offset_ == document_.size() && chunk_.empty() &&
           zeros_to_release_ == 0 && bom_.empty();
  }
  // After next() returned false: whether it was a read error, and its message.
  bool read_failed() const { return read_failed_; }
  std::string read_error() const { return "cannot read the file " + path_; }

  // Known once the first piece has been taken; a byte-order mark is always that piece.
  Family family() const { return family_; }
  bool has_bom() const { return had_bom_; }
  // Moves a position in the pieces' text to the same place in the document as given, past
  // the blanks that were skipped.
  TextPosition place(TextPosition in_pieces) const;
  // At most how many bytes of UTF-8 text the rest of the document can still yield without
  // entity expansion; unknown (the largest size_t) for a file.
  std::size_t text_bound() const;

 private:
  bool take_raw(std::string_view& chunk);
  void look_at_start(std::string_view& chunk);
  void skip_blanks(std::string_view& chunk);
  std::size_t unit_bytes() const { return family_ == Family::kBytes ? 1 : 2; }
  std::size_t length_without_trailing_zeros(std::string_view chunk) const;

  // Source: a caller's buffer, or a file read into buffer_.
  std::string_view document_;
  std::size_t offset_ = 0;
  std::FILE* file_ = nullptr;
  std::string path_;
  std::vector<char> buffer_;
  bool read_failed_ = false;

  bool started_ = false;
  bool had_bom_ = false;
  bool skipping_ = true;
  Family family_ = Family::kBytes;
  std::string_view bom_;
  std::string_view chunk_;      // what is left of the last raw chunk
  std::size_t held_zeros_ = 0;  // zero bytes kept back: they end the document unless more follows
  std::size_t zeros_to_release_ = 0;

  // The blanks skipped: lines they ended and characters after the last line end.
  int skipped_lines_ = 0;
  int skipped_columns_ = 0;
  bool after_cr_ = false;
};

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_SLICES_H_
