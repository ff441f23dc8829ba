// GetArrayFromString (and the other text helpers) on arbitrary bytes.
// Input: one byte of options (bit 0: sort and unique; bits 1-2: delimiter length), the
// delimiter, then the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "mevhelp/textutils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool sort_unique = (data[0] & 1) != 0;
  const std::size_t delimiter_size = std::min<std::size_t>((data[0] >> 1) & 3, size - 1);
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const TX::CStringT delimiter(bytes, delimiter_size);
  const TX::CStringT text(bytes + delimiter_size, size - 1 - delimiter_size);

  std::vector<TX::CStringT> items = {"before"};
  GetArrayFromString(text, delimiter, sort_unique, items);
  std::size_t total = 0;
  for (const TX::CStringT& item : items) total += item.size();
  if (!text.empty() && !delimiter.empty() && total > text.size()) std::abort();
  if (sort_unique && !delimiter.empty()) {
    for (std::size_t i = 1; i < items.size(); ++i) {
      if (items[i - 1] == items[i]) std::abort();  // duplicates survived
    }
  }

  const std::size_t half = text.size() / 2;
  IsSameDomain(text.substr(0, half), text.substr(half));
  const TX::CStringT encoded = JSONEncode(text);
  if (encoded.size() > 2 * text.size()) std::abort();
  return 0;
}
