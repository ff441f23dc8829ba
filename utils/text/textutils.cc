/*
 * Splits delimited text into a list, compares the domains of two addresses, and backslash-escapes
 * single quotes and backslashes. The functions share no state. Splitting can also sort the pieces
 * bytewise and drop duplicates, while the domain comparison folds only ASCII letters.
 */
#include "mevhelp/textutils.h"

#include <algorithm>
#include <boost/algorithm/string/trim.hpp>
#include <cstring>
#include <string_view>

namespace {

// Ascending unsigned byte order of NUL-terminated texts; texts that only differ after an
// embedded NUL are ordered by their full bytes, so that equal texts end up side by side.
bool byte_order_less(const TX::CStringT& a, const TX::CStringT& b) {
  const int c = std::strcmp(a.c_str(), b.c_str());
  if (c != 0) return c < 0;
  return a.str() < b.str();
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view domain_of(const std::string& address) {
  const std::size_t at = address.rfind('@');
  if (at == std::string::npos) return {};
  return std::string_view(address).substr(at + 1);
}

}  // namespace

void GetArrayFromString(const TX::CStringT& text, const TX::CStringT& delimiter, bool sortUnique,
                        std::vector<TX::CStringT>& items) {
  // Empty text leaves `items` as it was and an empty delimiter appends to it; only a real split
  // replaces the contents.
  if (text.empty()) return;
  if (delimiter.empty()) {
    items.push_back(text);
    return;
  }

  std::vector<TX::CStringT> pieces;
  std::size_t start = 0;
  bool ended_by_delimiter = false;
  for (std::size_t found = text.find(delimiter); found != std::string::npos;
       found = text.find(delimiter, start)) {
    std::string piece = text.substr(start, found - start);
    boost::algorithm::trim(piece);
    if (!piece.empty()) pieces.emplace_back(std::move(piece));
    start = found + delimiter.size();
    if (start == text.size()) {
      ended_by_delimiter = true;
      break;
    }
  }
  // The piece after the last delimiter is kept as it stands, untrimmed: "a ; ;b " split at ";"
  // gives "a" and "b ".
  if (!ended_by_delimiter && start < text.size()) pieces.emplace_back(text.substr(start));

  if (sortUnique) {
    std::sort(pieces.begin(), pieces.end(), byte_order_less);
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
  }
  items.clear();
  items.reserve(pieces.size());
  std::move(pieces.begin(), pieces.end(), std::back_inserter(items));
}

bool IsSameDomain(const TX::CStringT& first, const TX::CStringT& second) {
  if (first.empty() || second.empty()) return false;
  const std::string_view a = domain_of(first);
  const std::string_view b = domain_of(second);
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_lower(x) == ascii_lower(y);
         });
}

TX::CStringT JSONEncode(const TX::CStringT& text) {
  TX::CStringT out;
  out.reserve(text.size());
  // Reading stops at the first NUL. Each CR or LF becomes its own space, so "\r\n" gives two.
  for (const char* p = text.c_str(); *p != '\0'; ++p) {
    switch (*p) {
      case '\n':
      case '\r':
        out += ' ';
        break;
      case '\'':
        out += "\\'";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += *p;
    }
  }
  return out;
}
