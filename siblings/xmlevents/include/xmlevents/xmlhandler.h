// XMLEV::CXMLHandler: an event-driven XML reader that fills strings by path.
//
// A derived class registers, before parsing, text selectors (the character data of every
// element at a path is stored into a string of the derived object) and node lists (every
// element at a path raises OnStartNodeListEvent/OnEndNodeListEvent with an id). Paths are
// absolute from the root element, each element name followed by "/":
// "/zltapi/response/result/". Names compare case-sensitively.
//
//   class Status : public XMLEV::CXMLHandler {
//    public:
//     Status() : CXMLHandler(nullptr) { AddTextSelecter("/zltapi/response/result/", &result); }
//     TX::CStringT result;
//   };
//   Status s;
//   if (!s.Parse(body)) std::cerr << s.ErrorMessage() << " at line " << s.ErrorLine();
//
// Promises: by the time OnEndNodeListEvent(id) runs for an element, the text of that element
// and of its descendants is in their targets; each occurrence of a repeated element
// overwrites its target (an empty element stores an empty text); a target whose element is
// absent keeps its value; OnEndParse runs once, after the whole document has been read and
// found well-formed. No DTD or external entity is ever loaded; a reference to an external
// entity fails the parse, and so does entity expansion that amplifies the input too much.
//
// The text stored for an element is its own character data, every piece of it joined in
// document order, without trimming; text inside a child element belongs to the child.
// A path that does not begin and end with "/" or that has an empty name ("//") matches
// nothing. The reader raises only the node-list events and OnEndParse; the other event
// slots are kept for derived classes and are never raised. An exception thrown by an event
// stops the parse and propagates out of Parse; the reader's own failures (out of memory, a
// file that cannot be read) make Parse return false and never throw.
//
// What the reader reads: UTF-8, UTF-16 (either byte order, with or without a byte-order
// mark), ISO-8859-1 and US-ASCII, also under their other names ("utf8", "latin1", "ascii",
// ...); and the charsets windows-1250 to -1254, -1256 and -1257, ISO-8859-2 to -6, -9, -13
// and -15, KOI8-R, Shift_JIS, GB2312 and EUC-KR (the last three as the Windows code pages
// 932, 936 and 949 that extend them), converted by the system's own converter the same way
// on every system. Characters of the Private Use Area and bytes that a Windows code page
// leaves undefined are refused. After a UTF-8 byte-order mark the text is UTF-8, whatever
// single-byte encoding the declaration names. Blanks before the document (after an optional
// byte-order mark) and NUL bytes after it are ignored, so an answer that starts with a
// newline or carries a zero pad still parses; ErrorLine counts lines of the text as given.
//
// A reference to an entity that the document does not declare is refused, also when the
// document names an external subset or a parameter entity that might declare it: neither is
// ever read, and the text must not change silently.
//
// Windows: the reader is the system's XmlLite, behind a check of its own that gives the same
// results and messages as on other systems. XmlLite checks namespace prefixes, so a document
// that uses a prefix it never declares is refused there.
#ifndef XMLEVENTS_XMLHANDLER_H_
#define XMLEVENTS_XMLHANDLER_H_

#include <tx/cstring.h>
#include <xmlevents/xmlevents_export.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace XMLEV {

class CXMLHandler;
class Slices;

namespace detail {

// How the reader reaches the events of the object being parsed. A port is made and its
// events run by inline code, in the module that calls Parse: an exception from an event is
// caught there and rethrown once the reader has returned, so that it never unwinds through
// the reader's own module (on Windows a DLL, whose static runtime cannot carry it across).
enum class Event { kEndParse, kStartList, kEndList };
struct EventPort {
  CXMLHandler* handler;
  bool (*raise)(EventPort& port, Event event, unsigned int id) noexcept;  // false: it threw
  std::exception_ptr thrown;
};

}  // namespace detail

class XMLEVENTS_API CXMLHandler {
 public:
  // `name` is not used by the reader; callers pass null.
  explicit CXMLHandler(const wchar_t* name);
  // A copy carries the state word and no registrations: a copied response only carries
  // the values it holds.
  CXMLHandler(const CXMLHandler& other);
  CXMLHandler& operator=(const CXMLHandler& other);
  virtual ~CXMLHandler();

  // Events, in slot order after the destructor. The defaults do nothing.
  virtual void OnEndParse();
  virtual void OnStartNodeListEvent(unsigned int id);
  virtual void OnEndNodeListEvent(unsigned int id);
  virtual void OnStartNodeEvent(unsigned int id);
  virtual void OnEndNodeEvent(unsigned int id);
  virtual void OnStartAttributeEvent(unsigned int id);
  virtual void OnEndAttributeEvent(unsigned int id);

  // Stores the character data of each element at `path` into `*target`. Several paths may
  // share a target; a path may also be a node list.
  void AddTextSelecter(const TX::CStringT& path, TX::CStringT* target);
  // Raises the node-list events with `id` for each element at `path`.
  void AddNodeListEventListener(unsigned int id, const TX::CStringT& path);

  // Parses a whole document. False when it is not well-formed (or is empty, or uses an
  // encoding the reader does not know); ErrorMessage and ErrorLine then say why and where.
  bool Parse(const char* data, std::size_t size) {
    return Guarded([&](detail::EventPort& port) { return ParseBytes(port, data, size); });
  }
  bool Parse(std::string_view document) { return Parse(document.data(), document.size()); }
  // `path` is UTF-8 text.
  bool ParseFile(const std::string& path) {
    return Guarded([&](detail::EventPort& port) { return ParseNamedFile(port, path); });
  }
  const std::string& ErrorMessage() const;
  int ErrorLine() const;

 protected:
  // While Parse(data, size) reads the document (during its events): the whole document as the
  // caller gave it, its bytes in whatever encoding. Empty during ParseFile and outside a
  // parse. A derived class may look ahead in it, for instance to size a list it will fill.
  std::string_view Document() const;

  // Points every selector that stores into `old_target` at `new_target` instead, or drops
  // those selectors when `new_target` is null. `old_target` is compared, never read, so it
  // may name a string that no longer exists. For derived classes whose targets move (a
  // sequence that an assignment reallocates).
  void ReplaceTextTarget(const TX::CStringT* old_target, TX::CStringT* new_target);

 private:
  struct Registry;  // the trie of registered paths

  // Flags that the state word holds.
  static constexpr std::uintptr_t kParsed = 1;     // a parse has finished
  static constexpr std::uintptr_t kSucceeded = 2;  // and the document was well-formed
  static constexpr std::uintptr_t kRunning = 4;    // a parse is running now

  template <class Body>
  bool Guarded(const Body& body) {
    detail::EventPort port{this, &RaiseEvent<>, nullptr};
    const bool parsed = body(port);
    if (port.thrown) std::rethrow_exception(port.thrown);
    return parsed;
  }
  // A template, so that each module that parses has its own copy (inline members of an
  // exported class may be shared with the DLL instead).
  template <int = 0>
  static bool RaiseEvent(detail::EventPort& port, detail::Event event, unsigned int id) noexcept {
    try {
      switch (event) {
        case detail::Event::kEndParse:
          port.handler->OnEndParse();
          break;
        case detail::Event::kStartList:
          port.handler->OnStartNodeListEvent(id);
          break;
        case detail::Event::kEndList:
          port.handler->OnEndNodeListEvent(id);
          break;
      }
      return true;
    } catch (...) {
      port.thrown = std::current_exception();
      return false;
    }
  }
  bool ParseBytes(detail::EventPort& port, const char* data, std::size_t size);
  bool ParseNamedFile(detail::EventPort& port, const std::string& path);
  bool Drive(detail::EventPort& port, Slices& slices);
  bool Failed(const char* why) noexcept;

  std::uintptr_t state_ = 0;  // the one word of component state that a copy carries
  std::unique_ptr<Registry> registry_;
  std::string error_message_;
  int error_line_ = 0;
};

}  // namespace XMLEV

#endif  // XMLEVENTS_XMLHANDLER_H_
