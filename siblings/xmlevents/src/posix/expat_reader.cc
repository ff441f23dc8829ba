// The POSIX back end: expat, fed the document slice by slice.
#include <expat.h>

#include <memory>
#include <string>

#include "../event_run.h"
#include "../reader.h"
#include "../slices.h"
#include "expat_encoding.h"
#include "expat_entities.h"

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

// The expat callbacks of one parse. Character data is asked for only inside elements on
// registered paths, so text off every path costs expat no calls.
struct Callbacks {
  static void XMLCALL on_start(void* self, const XML_Char* name, const XML_Char**) {
    auto& c = *static_cast<Callbacks*>(self);
    if (c.doctype && c.undefined_in_tag()) return;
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

  // What the document type declaration tells about entities. Its declarations without a
  // handler of their own come to the default handler, and only while it is read.
  static void XMLCALL on_doctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*,
                                 int) {
    auto& c = *static_cast<Callbacks*>(self);
    c.doctype = true;
    XML_SetDefaultHandlerExpand(c.parser, &Callbacks::on_prolog_text);
  }
  static void XMLCALL on_doctype_end(void* self) {
    XML_SetDefaultHandlerExpand(static_cast<Callbacks*>(self)->parser, nullptr);
  }
  static void XMLCALL on_entity(void* self, const XML_Char* name, int parameter,
                                const XML_Char* value, int length, const XML_Char*, const XML_Char*,
                                const XML_Char*, const XML_Char*) {
    if (!parameter) static_cast<Callbacks*>(self)->entities.declare(name, value, length);
  }
  static void XMLCALL on_prolog_text(void* self, const XML_Char* s, int len) {
    auto& c = *static_cast<Callbacks*>(self);
    if (c.entities.prolog_text(std::string_view(s, static_cast<std::size_t>(len)))) c.undefined();
  }
  static void XMLCALL on_skipped(void* self, const XML_Char*, int parameter) {
    if (!parameter) static_cast<Callbacks*>(self)->undefined();
  }
  static void XMLCALL on_tag_text(void* self, const XML_Char* s, int len) {
    static_cast<Callbacks*>(self)->tag.append(s, static_cast<std::size_t>(len));
  }

  void after(bool go_on) {
    if (!go_on) {
      XML_StopParser(parser, XML_FALSE);
    } else if (run.on_path() != text_on) {
      text_on = !text_on;
      XML_SetCharacterDataHandler(parser, text_on ? &Callbacks::on_text : nullptr);
    }
  }

  // Whether the start tag being reported refers to an undefined entity in an attribute
  // value (the parse then stops).
  bool undefined_in_tag() {
    tag.clear();
    XML_SetDefaultHandlerExpand(parser, &Callbacks::on_tag_text);
    XML_DefaultCurrent(parser);
    XML_SetDefaultHandlerExpand(parser, nullptr);
    if (!entities.tag_refers_to_undefined(tag)) return false;
    undefined();
    return true;
  }
  // Stops the parse at the event being reported.
  void undefined() {
    failure = ReadFailure{"undefined entity",
                          {static_cast<int>(XML_GetCurrentLineNumber(parser)),
                           static_cast<int>(XML_GetCurrentColumnNumber(parser)) + 1}};
    XML_StopParser(parser, XML_FALSE);
  }

  EventRun& run;
  XML_Parser parser = nullptr;
  bool text_on = true;
  bool doctype = false;
  ExpatEntities entities{};
  std::string tag{};
  ReadFailure failure{};  // a refusal of the back end's own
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
  XML_SetCharacterDataHandler(parser.get(), &Callbacks::on_text);
  XML_SetExternalEntityRefHandler(parser.get(), &refuse_external_entity);
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetDoctypeDeclHandler(parser.get(), &Callbacks::on_doctype, &Callbacks::on_doctype_end);
  XML_SetEntityDeclHandler(parser.get(), &Callbacks::on_entity);
  XML_SetSkippedEntityHandler(parser.get(), &Callbacks::on_skipped);

  // The encoding is settled before expat reads anything: it may need the declaration, which
  // the first piece after a byte-order mark holds.
  std::string_view bom;
  std::string_view piece;
  bool more = slices.next(piece);
  if (more && slices.has_bom()) {
    bom = piece;
    more = slices.next(piece);
  }
  const ExpatEncoding encoding(parser.get(), slices, more ? piece : std::string_view());

  // Slices, not the whole document at once: expat copies what it is given into a buffer of
  // its own, which then stays the size of a slice. The last slice, when known, is given as
  // the end of the document: expat then skips counting the lines of it, which it does for
  // every other slice (a document of one slice is not counted at all).
  const auto feed = [&](std::string_view bytes, bool last) {
    return XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()),
                     last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
  };
  bool parsed = bom.empty() || feed(bom, !more);
  bool ended = !more && !bom.empty();
  for (; parsed && more; more = slices.next(piece)) {
    ended = slices.at_end();
    parsed = feed(piece, ended);
    if (ended) break;
  }
  if (parsed && slices.read_failed()) {
    failure.message = slices.read_error();
  } else if (parsed && !ended) {
    parsed = feed({}, true);
  }
  if (parsed && failure.message.empty()) return true;
  if (run.stop() != EventRun::Stop::kNone) return false;
  if (!callbacks.failure.message.empty()) {
    failure = callbacks.failure;
    return false;
  }
  if (failure.message.empty()) {
    const XML_Error code = XML_GetErrorCode(parser.get());
    failure.message = code == XML_ERROR_UNKNOWN_ENCODING ? encoding.unknown_encoding_message()
                                                         : XML_ErrorString(code);
  }
  failure.at.line = static_cast<int>(XML_GetCurrentLineNumber(parser.get()));
  failure.at.column = static_cast<int>(XML_GetCurrentColumnNumber(parser.get())) + 1;
  return false;
}

}  // namespace XMLEV
