// The raw side of the Linux XML benchmarks: expat alone with empty element and text handlers,
// fed the whole document in one call, as a program that uses expat directly would.
#ifndef BENCH_XML_RAW_EXPAT_H_
#define BENCH_XML_RAW_EXPAT_H_

#include <expat.h>

#include <string>

namespace bench_xml {

namespace raw_expat_internal {
inline void XMLCALL on_start(void*, const XML_Char*, const XML_Char**) {}
inline void XMLCALL on_end(void*, const XML_Char*) {}
inline void XMLCALL on_text(void*, const XML_Char*, int) {}
}  // namespace raw_expat_internal

// False when expat refuses `doc`.
inline bool raw_expat(const std::string& doc) {
  namespace r = raw_expat_internal;
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (parser == nullptr) return false;
  XML_SetElementHandler(parser, &r::on_start, &r::on_end);
  XML_SetCharacterDataHandler(parser, &r::on_text);
  const bool ok = XML_Parse(parser, doc.data(), static_cast<int>(doc.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok;
}

}  // namespace bench_xml

#endif  // BENCH_XML_RAW_EXPAT_H_
