// The POSIX back end: expat, fed the document slice by slice.
#include <expat.h>

#include <memory>

#include "../event_run.h"
#include "../reader.h"
#include "../slices.h"

namespace XMLEV {
namespace {

struct ParserDeleter {
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};
using ParserPtr = std::unique_ptr<XML_ParserStruct, ParserDeleter>;

// Refuses every external entity: nothing is ever fetched or opened, and the parse fails
// with expat's "error in processing external entity reference".
int XMLCALL refuse_external_entity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*,
                                   const XML_Char*) {
  return XML_STATUS_ERROR;
}

// The expat callbacks of one parse. Character data is asked for only while the run collects
// it, so text off every path costs expat no calls.
struct Callbacks {
  static void XMLCALL on_start(void* self, const XML_Char* name, const XML_Char**) {
    auto& c = *static_cast<Callbacks*>(self);
    c.after(c.run.start(name));
  }
  static void XMLCALL on_end(void* self, const XML_Char*) {
    auto& c = *static_cast<Callbacks*>(self);
    c.after(c.run.end());
  }
  static void XMLCALL on_text(void* self, const XML_Char* s, int len) {
    auto& c = *static_cast<Callbacks*>(self);
    if (!c.run.text(s, static_cast<std::size_t>(len))) XML_StopParser(c.parser, XML_FALSE);
  }

  void after(bool go_on) {
    if (!go_on) {
      XML_StopParser(parser, XML_FALSE);
      return;
    }
    if (run.collecting() == text_on) return;
    text_on = run.collecting();
    XML_SetCharacterDataHandler(parser, text_on ? &Callbacks::on_text : nullptr);
  }

  EventRun& run;
  XML_Parser parser = nullptr;
  bool text_on = false;
};

}  // namespace

bool read_document(Slices& slices, EventRun& run, ReadFailure& failure) {
  const ParserPtr parser(XML_ParserCreate(nullptr));
  if (!parser) {
    failure.message = "out of memory";
    return false;
  }
  Callbacks callbacks{run, parser.get()};
  XML_SetUserData(parser.get(), &callbacks);
  XML_SetElementHandler(parser.get(), &Callbacks::on_start, &Callbacks::on_end);
  XML_SetExternalEntityRefHandler(parser.get(), &refuse_external_entity);
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

  // Slices, not the whole document at once: expat copies what it is given into a buffer of
  // its own, which then stays the size of a slice.
  bool parsed = true;
  std::string_view piece;
  while (parsed && slices.next(piece)) {
    parsed = XML_Parse(parser.get(), piece.data(), static_cast<int>(piece.size()), XML_FALSE) ==
             XML_STATUS_OK;
  }
  if (parsed && slices.read_failed()) {
    failure.message = slices.read_error();
  } else if (parsed) {
    parsed = XML_Parse(parser.get(), "", 0, XML_TRUE) == XML_STATUS_OK;
  }
  if (parsed && failure.message.empty()) return true;
  if (run.stop() != EventRun::Stop::kNone) return false;
  if (failure.message.empty()) failure.message = XML_ErrorString(XML_GetErrorCode(parser.get()));
  failure.at.line = static_cast<int>(XML_GetCurrentLineNumber(parser.get()));
  failure.at.column = static_cast<int>(XML_GetCurrentColumnNumber(parser.get())) + 1;
  return false;
}

}  // namespace XMLEV
