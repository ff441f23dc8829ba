/*
 * Remembers the general entities a document declares and scans markup for `&name;` references that
 * none of them satisfies. declare() fills declared_, prolog_text() carries state from one piece of
 * the declaration to the next to recognise quoted defaults inside an ATTLIST, and
 * tag_refers_to_undefined() walks the quoted values of a start tag. Both pass what stands between
 * the quotes to refers_to_undefined(), which follows internal entities into their text. A name
 * counts as undefined until declare() has seen it, so the calls must come in document order.
 */
#include "expat_entities.h"

#include <cstddef>

namespace XMLEV {
namespace {

bool predefined(std::string_view name) {
  return name == "lt" || name == "gt" || name == "amp" || name == "apos" || name == "quot";
}

// expat refuses a cycle of entities itself; this only bounds a long chain.
constexpr int kMaxDepth = 64;

}  // namespace

void ExpatEntities::declare(std::string_view name, const char* text, int length) {
  Declared d;
  d.internal = text != nullptr;
  if (d.internal) d.text.assign(text, static_cast<std::size_t>(length));
  declared_.emplace(std::string(name), std::move(d));  // the first declaration binds
}

bool ExpatEntities::prolog_text(std::string_view text) {
  if (!value_.empty()) {  // the rest of a value converted in pieces
    value_.append(text);
    // The size test keeps a lone opening quote from counting as its own closing one. Pieces `"a`
    // and `b"` join to `"ab"`, of which `ab` is checked.
    if (value_.size() < 2 || value_.back() != value_.front()) return false;
    const std::string value = std::move(value_);
    value_.clear();
    return refers_to_undefined(std::string_view(value).substr(1, value.size() - 2), 0);
  }
  if (text == "<!ATTLIST") {
    in_attribute_list_ = true;
  } else if (text == ">") {
    in_attribute_list_ = false;
  } else if (text.size() > 2 && text.front() == '%' && text.back() == ';') {
    after_parameter_entity_ = true;  // a reference, not the '%' of a declaration
  } else if (in_attribute_list_ && !after_parameter_entity_ && !text.empty() &&
             (text.front() == '"' || text.front() == '\'')) {
    if (text.size() < 2 || text.back() != text.front()) {
      value_.assign(text);
      return false;
    }
    return refers_to_undefined(text.substr(1, text.size() - 2), 0);
  }
  return false;
}

bool ExpatEntities::tag_refers_to_undefined(std::string_view tag) const {
  char quote = 0;
  std::size_t from = 0;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    const char c = tag[i];
    if (quote == 0) {
      if (c == '"' || c == '\'') {
        quote = c;
        from = i + 1;
      }
    } else if (c == quote) {
      if (refers_to_undefined(tag.substr(from, i - from), 0)) return true;
      quote = 0;
    }
  }
  return false;
}

bool ExpatEntities::refers_to_undefined(std::string_view text, int depth) const {
  for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
    if (at + 1 < text.size() && text[at + 1] == '#') continue;  // a character reference
    const std::size_t end = text.find(';', at);
    if (end == std::string_view::npos) return false;  // expat found the text well-formed
    const std::string_view name = text.substr(at + 1, end - at - 1);
    if (predefined(name)) continue;
    const auto found = declared_.find(std::string(name));
    if (found == declared_.end()) return true;
    // An external entity counts as declared, but it has no text to follow.
    if (found->second.internal && depth < kMaxDepth &&
        refers_to_undefined(found->second.text, depth + 1)) {
      return true;
    }
  }
  return false;
}

}  // namespace XMLEV
