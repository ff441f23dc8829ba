#include "slices.h"

#include <algorithm>
#include <limits>

namespace XMLEV {
namespace {

constexpr char kBomUtf8[] = "\xEF\xBB\xBF";
constexpr char kBomUtf16Le[] = "\xFF\xFE";
constexpr char kBomUtf16Be[] = "\xFE\xFF";
constexpr char kZeros[1024] = {};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool starts_with(std::string_view chunk, std::string_view prefix) {
  return chunk.substr(0, prefix.size()) == prefix;
}

}  // namespace

Slices::Slices(std::string_view document) : document_(document) {}

Slices::Slices(std::FILE* file, std::string path)
    : file_(file), path_(std::move(path)), buffer_(kSliceBytes) {}

bool Slices::take_raw(std::string_view& chunk) {
  if (file_ == nullptr) {
    const std::size_t size = std::min(kSliceBytes, document_.size() - offset_);
    chunk = document_.substr(offset_, size);
    offset_ += size;
    return size > 0;
  }
  // fread returns less than asked only at the end of the file or on an error, so every
  // chunk but the last is whole (and of even size, as UTF-16 units need).
  const std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  if (std::ferror(file_)) {
    read_failed_ = true;
    return false;
  }
  offset_ += got;
  chunk = std::string_view(buffer_.data(), got);
  return got > 0;
}

void Slices::look_at_start(std::string_view& chunk) {
  if (starts_with(chunk, kBomUtf8)) {
    bom_ = std::string_view(kBomUtf8, 3);
  } else if (starts_with(chunk, kBomUtf16Le)) {
    bom_ = std::string_view(kBomUtf16Le, 2);
    family_ = Family::kUtf16Le;
  } else if (starts_with(chunk, kBomUtf16Be)) {
    bom_ = std::string_view(kBomUtf16Be, 2);
    family_ = Family::kUtf16Be;
  } else if (chunk.size() >= 2) {
    // Without a mark, UTF-16 shows as a "<" or a blank beside a zero byte.
    const auto telling = [](char c) { return c == '<' || is_blank(c); };
    if (chunk[1] == 0 && telling(chunk[0])) family_ = Family::kUtf16Le;
    if (chunk[0] == 0 && telling(chunk[1])) family_ = Family::kUtf16Be;
  }
  had_bom_ = !bom_.empty();
  chunk.remove_prefix(bom_.size());
}

void Slices::skip_blanks(std::string_view& chunk) {
  const std::size_t unit = unit_bytes();
  const std::size_t low = family_ == Family::kUtf16Be ? 1 : 0;  // the byte that holds the ASCII
  std::size_t at = 0;
  for (; at + unit <= chunk.size(); at += unit) {
    const char c = chunk[at + low];
    if (!is_blank(c) || (unit == 2 && chunk[at + 1 - low] != 0)) {
      skipping_ = false;
      break;
    }
    if (c == '\n' && after_cr_) {
      after_cr_ = false;  // the second half of a CR LF
    } else if (c == '\r' || c == '\n') {
      ++skipped_lines_;
      skipped_columns_ = 0;
      after_cr_ = c == '\r';
    } else {
      ++skipped_columns_;
      after_cr_ = false;
    }
  }
  chunk.remove_prefix(at);
}

std::size_t Slices::length_without_trailing_zeros(std::string_view chunk) const {
  std::size_t zeros = 0;
  while (zeros < chunk.size() && chunk[chunk.size() - 1 - zeros] == 0) ++zeros;
  if (unit_bytes() == 1) return chunk.size() - zeros;
  // UTF-16: only whole zero units go, counted on the grid that starts with the chunk (every
  // chunk but the last has an even size). A lone last byte goes when it is zero.
  std::size_t drop = zeros & ~std::size_t{1};
  if (chunk.size() % 2 == 1) drop = zeros == 0 ? 0 : 1 + ((zeros - 1) & ~std::size_t{1});
  return chunk.size() - drop;
}

bool Slices::next(std::string_view& piece) {
  for (;;) {
    if (!bom_.empty()) {
      piece = bom_;
      bom_ = {};
      return true;
    }
    if (zeros_to_release_ > 0) {
      const std::size_t size = std::min(zeros_to_release_, sizeof kZeros);
      piece = std::string_view(kZeros, size);
      zeros_to_release_ -= size;
      return true;
    }
    if (chunk_.empty()) {
      if (!take_raw(chunk_)) return false;  // held zeros end the document: they are dropped
      if (!started_) {
        started_ = true;
        look_at_start(chunk_);
        if (!bom_.empty()) continue;
      }
    }
    if (skipping_) {
      skip_blanks(chunk_);
      if (chunk_.empty()) continue;
    }
    const std::size_t keep = length_without_trailing_zeros(chunk_);
    if (keep == 0) {
      held_zeros_ += chunk_.size();
      chunk_ = {};
      continue;
    }
    if (held_zeros_ > 0) {  // the zeros were inside the document after all
      zeros_to_release_ = held_zeros_;
      held_zeros_ = 0;
      continue;
    }
    piece = chunk_.substr(0, keep);
    held_zeros_ = chunk_.size() - keep;
    chunk_ = {};
    return true;
  }
}

TextPosition Slices::place(TextPosition in_pieces) const {
  if (in_pieces.line == 0) return in_pieces;
  if (in_pieces.line == 1) {
    // The back ends count a byte-order mark as a character of the first line, as expat does;
    // when blanks ended that line, the failing one holds no mark.
    if (skipped_lines_ > 0 && had_bom_) --in_pieces.column;
    in_pieces.column += skipped_columns_;
  }
  in_pieces.line += skipped_lines_;
  return in_pieces;
}

std::size_t Slices::text_bound() const {
  if (file_ != nullptr) return std::numeric_limits<std::size_t>::max();
  // The piece being read now may still yield all of its bytes.
  const std::size_t bytes = document_.size() - offset_ + kSliceBytes;
  // A UTF-16 unit (two bytes) becomes at most three bytes of UTF-8.
  return unit_bytes() == 1 ? bytes : bytes / 2 * 3 + 3;
}

}  // namespace XMLEV
