/*
 * Settles a document's encoding with expat in two steps. The constructor may override the declared
 * name before parsing, working from the head of the document; names expat still does not recognise
 * reach on_unknown during the parse, which fills a byte map or refuses. A refusal for a mismatched
 * family is remembered for the error message.
 */
#include "expat_encoding.h"

#include <string>

#include "../charset.h"
#include "../declaration.h"

namespace XMLEV {

ExpatEncoding::ExpatEncoding(XML_Parser parser, const Slices& slices, std::string_view head)
    : family_(slices.family()) {
  // expat keeps `this`, so the object must stay in place while the parser runs.
  XML_SetUnknownEncodingHandler(parser, &ExpatEncoding::on_unknown, this);
  if (family_ != Slices::Family::kBytes) return;
  const Encoding declared = find_encoding(declaration::declared_encoding(head));
  if (!declared.bytes()) return;  // expat finds the fault of an unknown or UTF-16 name
  if (slices.has_bom()) {
    XML_SetEncoding(parser, "UTF-8");
  } else if (declared.kind != Encoding::Kind::kCharset && !declared.own_name) {
    XML_SetEncoding(parser, own_name(declared.kind));
  }
}

const char* ExpatEncoding::unknown_encoding_message() const {
  return incorrect_ ? "encoding specified in XML declaration is incorrect" : "unknown encoding";
}

int XMLCALL ExpatEncoding::on_unknown(void* self, const XML_Char* name, XML_Encoding* info) {
  auto& e = *static_cast<ExpatEncoding*>(self);
  const Encoding declared = find_encoding(name);
  // The declaration was readable in another family, so a byte encoding cannot be true.
  if (declared.bytes() && e.family_ != Slices::Family::kBytes) {
    e.incorrect_ = true;
    return XML_STATUS_ERROR;
  }
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  switch (declared.kind) {
    case Encoding::Kind::kLatin1:
    case Encoding::Kind::kAscii: {
      // Another name for one of expat's own, in a declaration too long to be read ahead.
      const int last = declared.kind == Encoding::Kind::kLatin1 ? 0xFF : 0x7F;
      // Byte 0xE9 maps to U+00E9 for Latin-1 but is refused for ASCII.
      for (int b = 0; b < 256; ++b) info->map[b] = b <= last ? b : Charset::kInvalid;
      return XML_STATUS_OK;
    }
    case Encoding::Kind::kCharset:
      for (int b = 0; b < 256; ++b) info->map[b] = declared.charset->map()[b];
      if (declared.charset->has_pairs()) {
        // The charset lives as long as the process, hence no release callback.
        info->data = const_cast<Charset*>(declared.charset);  // expat's signature; only read
        info->convert = &ExpatEncoding::convert_pair;
      }
      return XML_STATUS_OK;
    default:
      return XML_STATUS_ERROR;
  }
}

// expat calls this for bytes mapped to kLead (-2), its mark for a two-byte sequence; a negative
// result makes the sequence malformed.
int XMLCALL ExpatEncoding::convert_pair(void* charset, const char* s) {
  return static_cast<const Charset*>(charset)->pair(static_cast<unsigned char>(s[0]),
                                                    static_cast<unsigned char>(s[1]));
}

}  // namespace XMLEV
