#include <string_view>

#include "mevhelp/mevtrace.h"

namespace mevhelp {

// The compiler's signature text looks like "void ns::Class<T>::name(int) const [with T = int]":
// the name is what stands between the last blank outside brackets and the parameter list.
std::string function_name_from_signature(const char* signature) {
  if (signature == nullptr) return {};
  std::string_view text(signature);
  if (const auto with = text.rfind(" [with "); with != std::string_view::npos) {
    text = text.substr(0, with);
  }
  const auto close = text.rfind(')');
  if (close == std::string_view::npos) return std::string(text);
  int depth = 0;
  std::size_t open = std::string_view::npos;
  for (std::size_t i = close + 1; i-- > 0;) {
    if (text[i] == ')') ++depth;
    if (text[i] == '(' && --depth == 0) {
      open = i;
      break;
    }
  }
  if (open == std::string_view::npos) return std::string(text);
  std::size_t begin = 0;
  depth = 0;
  for (std::size_t i = open; i-- > 0;) {
    const char c = text[i];
    if (c == '>' || c == ')') ++depth;
    if (c == '<' || c == '(') --depth;
    if (c == ' ' && depth == 0) {
      begin = i + 1;
      break;
    }
  }
  return std::string(text.substr(begin, open - begin));
}

}  // namespace mevhelp
