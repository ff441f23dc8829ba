// The XML declaration at the head of a document ("<?xml version='1.0' encoding='...'?>"),
// read as expat reads it, so that a fault is placed where expat places it.
//
// The readers take its characters as ASCII, every other character as kNotAscii (no name or
// value in a declaration may hold one).
#ifndef XMLEVENTS_SRC_DECLARATION_H_
#define XMLEVENTS_SRC_DECLARATION_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace XMLEV::declaration {

constexpr char kNotAscii = '\x7F';

// Whether `text`, the first characters of a document, may still be or begin a declaration.
bool may_begin(std::string_view text);

// Reads the declaration `d`, from "<?xml" to "?>". Returns npos when it is well-formed, else
// the offset of the fault; `encoding` gets the value that names the encoding, if any.
std::size_t read(std::string_view d, std::string_view& encoding);

// The encoding named by a whole, well-formed declaration at the start of `bytes`, a text in
// an encoding that writes ASCII as ASCII; empty when there is none (or it does not end
// within `bytes`).
std::string declared_encoding(std::string_view bytes);

}  // namespace XMLEV::declaration

#endif  // XMLEVENTS_SRC_DECLARATION_H_
