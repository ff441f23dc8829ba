// Small helpers over narrow texts: splitting a list, comparing address domains, and escaping a
// text for a quoted script literal. Texts are byte strings (UTF-8 by convention) and every
// comparison and search works on bytes. None of these keeps state or logs.
//
//   std::vector<TX::CStringT> items;
//   GetArrayFromString("b; a;b", ";", true, items);    // items: "a", "b"
//   IsSameDomain("ann@Example.com", "bob@example.COM");  // true
//   JSONEncode("it's");                                  // it\'s
#ifndef MEVHELP_TEXTUTILS_H_
#define MEVHELP_TEXTUTILS_H_

#include <tx/cstring.h>

#include <vector>

#include "mevhelp/export.h"

// Splits `text` at every occurrence of the whole `delimiter` and stores the pieces in `items`.
// - Empty `text`: `items` is left as it was.
// - Empty `delimiter`: `text` is appended, unchanged, to what `items` already holds.
// - Otherwise `items` is replaced by the pieces. Every piece that a delimiter ends is trimmed
//   of white space (the global locale's) and dropped when nothing is left; the last piece,
//   after the last delimiter, is kept exactly as it stands. A trailing delimiter adds nothing.
// - With `sortUnique` the pieces come in ascending order of unsigned byte values (a prefix
//   sorts before the longer text), each distinct piece once.
MEVHELP_API void GetArrayFromString(const TX::CStringT& text, const TX::CStringT& delimiter,
                                    bool sortUnique, std::vector<TX::CStringT>& items);

// True when the domains of two addresses, the parts after their last '@', are equal ignoring
// the case of ASCII letters. A text without '@' has an empty domain, so two such texts count as
// the same domain; either text empty gives false.
MEVHELP_API bool IsSameDomain(const TX::CStringT& first, const TX::CStringT& second);

// `text` (up to its first NUL) made safe for a single-quoted script literal: an apostrophe
// gets a backslash before it, a backslash is doubled, and line feed and carriage return each
// become a blank. Every other byte, double quotes included, passes unchanged.
MEVHELP_API TX::CStringT JSONEncode(const TX::CStringT& text);

#endif  // MEVHELP_TEXTUTILS_H_
