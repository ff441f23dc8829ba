// What an XmlLite failure means, in the words expat uses for the same fault.
#ifndef XMLEVENTS_SRC_WIN_XMLLITE_ERRORS_H_
#define XMLEVENTS_SRC_WIN_XMLLITE_ERRORS_H_

#include <string>

namespace XMLEV {

// `result` is the HRESULT that IXmlReader::Read returned.
std::string xmllite_error_text(long result);

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_WIN_XMLLITE_ERRORS_H_
