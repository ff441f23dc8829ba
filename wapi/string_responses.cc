/*
 * Reads one text, or a numbered series of texts, from paths chosen by the caller. Each selector
 * holds the address of its target, so values gets its final size before the first selector is
 * registered, and assignment has to redirect the selectors afterwards.
 */
#include "mevhelp/wapi/string_responses.h"

#include <cstddef>

return_str_resp::return_str_resp(const TX::CStringT& path) { AddTextSelecter(path, &value); }

return_str_resp::return_str_resp(const return_str_resp& other) = default;
return_str_resp& return_str_resp::operator=(const return_str_resp& other) = default;
return_str_resp::~return_str_resp() = default;

simple_strings_resp::simple_strings_resp(char** const paths, int count) {
  if (count <= 0) return;
  values.resize(static_cast<std::size_t>(count));
  if (paths == nullptr) return;
  // A null path leaves its entry empty, so the text of paths[2] still lands in values[2].
  for (int i = 0; i < count; ++i) {
    if (paths[i] != nullptr) AddTextSelecter(TX::CStringT(paths[i]), &values[i]);
  }
}

simple_strings_resp::simple_strings_resp(const std::vector<TX::CStringT>& paths)
    : values(paths.size()) {
  for (std::size_t i = 0; i < paths.size(); ++i) AddTextSelecter(paths[i], &values[i]);
}

simple_strings_resp::simple_strings_resp(const simple_strings_resp& other) = default;

simple_strings_resp& simple_strings_resp::operator=(const simple_strings_resp& other) {
  if (this == &other) return *this;
  CXMLWapiMessage::operator=(other);
  // The selectors store into the entries of values; copying the sequence may move or drop
  // them, so the selectors follow their entries (or go with them).
  std::vector<const TX::CStringT*> before;
  // The addresses must be noted before the assignment, which may move the entries. Going from
  // three entries to two, the third address is passed on with null.
  before.reserve(values.size());
  for (const auto& entry : values) before.push_back(&entry);
  values = other.values;
  for (std::size_t i = 0; i < before.size(); ++i) {
    TX::CStringT* after = i < values.size() ? &values[i] : nullptr;
    if (after != before[i]) ReplaceTextTarget(before[i], after);
  }
  return *this;
}

simple_strings_resp::~simple_strings_resp() = default;

const TX::CStringT& simple_strings_resp::operator[](int i) const {
  return values[static_cast<std::size_t>(i)];
}
