/*
 * Turns the error code of a failed XmlLite read into an expat-style message, several codes often
 * sharing one wording. Codes without a wording of their own keep their number in the text, so they
 * can still be told apart.
 */
#include "xmllite_errors.h"

#include <windows.h>
#include <xmllite.h>

#include <cstdio>

namespace XMLEV {

std::string xmllite_error_text(long result) {
  const auto code = static_cast<unsigned long>(result);
  switch (code) {
    case MX_E_INPUTEND:
      return "no element found";
    case MX_E_ENCODING:
    case MX_E_ENCODINGSIGNATURE:
    case WC_E_ENCNAME:
    case XML_E_INVALIDENCODING:
      return "unknown encoding";
    case MX_E_ENCODINGSWITCH:
      return "encoding specified in XML declaration is incorrect";
    case WC_E_ELEMENTMATCH:
      return "mismatched tag";
    case WC_E_UNIQUEATTRIBUTE:
      return "duplicate attribute";
    case WC_E_UNDECLAREDENTITY:
      return "undefined entity";
    case WC_E_NORECURSION:
      return "recursive entity reference";
    case WC_E_NOEXTERNALENTITYREF:
      return "error in processing external entity reference";
    case XML_E_INVALID_DECIMAL:
    case XML_E_INVALID_HEXIDECIMAL:
    case XML_E_INVALID_UNICODE:
      return "reference to invalid character number";
    case WC_E_CDSECTEND:
      return "unclosed CDATA section";
    case WC_E_XMLDECL:
    case WC_E_TEXTXMLDECL:
      return "XML declaration not well-formed";
    case WC_E_LEADINGXML:
      return "XML or text declaration not at start of entity";
    case WC_E_ROOTELEMENT:
      return "junk after document element";
    case SC_E_MAXENTITYEXPANSION:
      return "limit on input amplification factor (from DTD and entities) breached";
    case SC_E_MAXELEMENTDEPTH:
      return "elements nested too deeply";
    case NC_E_UNDECLAREDPREFIX:
      return "unbound prefix";
    // E_OUTOFMEMORY is a signed, negative HRESULT, so it needs the same cast as `code` to be a
    // valid label.
    case static_cast<unsigned long>(E_OUTOFMEMORY):
      return "out of memory";
    default:
      break;
  }
  // Every other fault of form: a token expat would not have read either.
  char text[64];
  // The longest result is 42 characters, since unsigned long has 32 bits on Windows and prints as
  // eight digits; a longer wording must still fit the 64 bytes.
  std::snprintf(text, sizeof text, "not well-formed (XmlLite error 0x%08lX)", code);
  return text;
}

}  // namespace XMLEV
