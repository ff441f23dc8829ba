// ExpatEncoding: what expat is told about a document's encoding before it reads it.
//
// expat reads UTF-8, UTF-16, ISO-8859-1 and US-ASCII under their own names. This adds the
// rest of what charset.h knows: another name of one of those is given to expat as the
// document's encoding up front, and a charset is handed to it through its unknown-encoding
// handler. After a UTF-8 byte-order mark, a declared encoding that writes in bytes is read as
// UTF-8, as the mark says (expat alone would read ISO-8859-1 there).
#ifndef XMLEVENTS_SRC_POSIX_EXPAT_ENCODING_H_
#define XMLEVENTS_SRC_POSIX_EXPAT_ENCODING_H_

#include <expat.h>

#include <string_view>

#include "../slices.h"

namespace XMLEV {

class ExpatEncoding {
 public:
  // Before the first piece is fed: `head` is the start of the document after any
  // byte-order mark (the first piece that is not the mark).
  ExpatEncoding(XML_Parser parser, const Slices& slices, std::string_view head);
  ExpatEncoding(const ExpatEncoding&) = delete;
  ExpatEncoding& operator=(const ExpatEncoding&) = delete;

  // The message for expat's XML_ERROR_UNKNOWN_ENCODING: a known encoding that does not fit
  // the document (one written in bytes declared in UTF-16) is an incorrect one.
  const char* unknown_encoding_message() const;

 private:
  static int XMLCALL on_unknown(void* self, const XML_Char* name, XML_Encoding* info);
  static int XMLCALL convert_pair(void* charset, const char* s);

  Slices::Family family_;
  bool incorrect_ = false;
};

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_POSIX_EXPAT_ENCODING_H_
