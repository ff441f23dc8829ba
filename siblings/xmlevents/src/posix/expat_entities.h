// ExpatEntities: the references to undefined entities that expat lets through.
//
// expat refuses a reference to an entity that nothing declares only while it has read every
// declaration there is. Once a document names an external subset or refers to a parameter
// entity (neither is ever read here), it skips such a reference in text and drops it from an
// attribute value without a word, so that the text read is not the text sent. This finds
// them, for the back end to refuse as the Windows back end does: "undefined entity", placed
// at the reference in text, at the start of the tag for an attribute value, at the value of
// an attribute's default in the document type declaration.
//
// The back end reports what expat reads of a document type declaration (declare(), and
// prolog_text() for the text of the declarations without a handler of their own), then asks
// about each start tag and attribute default.
#ifndef XMLEVENTS_SRC_POSIX_EXPAT_ENTITIES_H_
#define XMLEVENTS_SRC_POSIX_EXPAT_ENTITIES_H_

#include <string>
#include <string_view>
#include <unordered_map>

namespace XMLEV {

class ExpatEntities {
 public:
  // A general entity that expat processed the declaration of; `text` is the replacement text
  // of an internal one (null for an external one).
  void declare(std::string_view name, const char* text, int length);
  // A piece of the document type declaration that no other handler took (expat's default
  // handler). Returns true when it is an attribute default that refers to an undefined
  // entity.
  bool prolog_text(std::string_view text);
  // Whether the start tag `tag` ("<a b='...'>", UTF-8) refers to an undefined entity in an
  // attribute value.
  bool tag_refers_to_undefined(std::string_view tag) const;

 private:
  // Whether `text` holds a reference to an entity that is neither predefined nor declared,
  // directly or through the text of the entities it refers to.
  bool refers_to_undefined(std::string_view text, int depth) const;

  struct Declared {
    bool internal = false;
    std::string text;
  };
  std::unordered_map<std::string, Declared> declared_;
  bool in_attribute_list_ = false;
  bool after_parameter_entity_ = false;  // expat processes no declaration after one
  std::string value_;                    // an attribute default that came in pieces
};

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_POSIX_EXPAT_ENTITIES_H_
