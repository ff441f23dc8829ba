// The document type declaration, as far as a reader that loads nothing needs it: the
// general entities that its internal subset declares.
//
// Nothing outside the document is ever read: an external subset and external entities are
// only noted. Parameter entities are never expanded (expat, which is told never to parse
// them, does the same), and declarations after a reference to one are not processed.
#ifndef XMLEVENTS_SRC_WIN_DOCTYPE_H_
#define XMLEVENTS_SRC_WIN_DOCTYPE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace XMLEV {

struct Entity {
  enum class Kind { kInternal, kExternal, kUnparsed };
  Kind kind = Kind::kInternal;
  std::string text;  // the replacement text of an internal entity, its character references read
};

using EntityTable = std::unordered_map<std::string, Entity>;

// Reads a whole declaration, from "<!DOCTYPE" to its closing '>'. False when it is not
// well-formed: `error` says why and `error_at` how many bytes into `text`.
bool read_doctype(std::string_view text, EntityTable& entities, std::string& error,
                  std::size_t& error_at);

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_WIN_DOCTYPE_H_
