/*
 * Tests three text functions: one splits a text into a list, one compares the domains of two
 * addresses, and one escapes a text for a quoted literal. Each is driven by a table whose rows
 * hold the input and the expected result. Rows print themselves through show, which keeps control
 * characters visible in failure messages. Only the splitter changes an object of the caller, so
 * its rows also say what the list holds before the call.
 */
#include "mevhelp/textutils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Items = std::vector<TX::CStringT>;

// Spells line breaks, tabs and NULs as two characters so that a failure message stays on one line.
// Other bytes pass as they are and a backslash is not doubled, so the result is for reading and
// cannot be turned back.
std::string show(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// --- GetArrayFromString ---

struct SplitCase {
  std::string text;
  std::string delimiter;
  bool sort_unique;
  Items before;  // what `items` holds before the call
  Items expected;
  friend std::ostream& operator<<(std::ostream& out, const SplitCase& c) {
    return out << "'" << show(c.text) << "' at '" << show(c.delimiter) << "'"
               << (c.sort_unique ? " sorted" : "");
  }
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, GivesThePieces) {
  const SplitCase& c = GetParam();
  // The row is const and the function rewrites its list, so it works on a copy.
  Items items = c.before;
  GetArrayFromString(c.text, c.delimiter, c.sort_unique, items);
  EXPECT_EQ(items, c.expected);
}

// Pieces before the last are trimmed, and empty ones are dropped: "a,,b," gives "a" and "b".
// Delimiters are matched from the left, so "x---y" at "--" gives "x" and "-y". With text and
// delimiter both given, the old list is replaced even when no piece remains. An empty delimiter
// skips the sorting as well: sorted, " a,b " would stand before "old".
INSTANTIATE_TEST_SUITE_P(
    Pieces, SplitTest,
    ::testing::Values(
        SplitCase{"a, b ,c", ",", false, {}, {"a", "b", "c"}},
        SplitCase{"a,,b,", ",", false, {}, {"a", "b"}},
        // The last piece stands as it is: white space kept, even a piece of only blanks.
        SplitCase{" a , b ", ",", false, {}, {"a", " b "}},
        SplitCase{"a,  ", ",", false, {}, {"a", "  "}},
        SplitCase{" \t\r\n\v\f,x", ",", false, {}, {"x"}},
        SplitCase{"b;a;b;c", ";", true, {}, {"a", "b", "c"}},
        SplitCase{"b;a;b;c", ";", false, {}, {"b", "a", "b", "c"}},
        SplitCase{"x--y--z", "--", false, {}, {"x", "y", "z"}},
        SplitCase{"x---y", "--", false, {}, {"x", "-y"}},
        SplitCase{"abc", ",", false, {"old"}, {"abc"}}, SplitCase{",", ",", false, {"old"}, {}},
        SplitCase{",,,", ",", true, {"old"}, {}},
        // An empty text leaves the list alone; an empty delimiter appends the whole text.
        SplitCase{"", ",", false, {"old"}, {"old"}}, SplitCase{"", "", true, {"old"}, {"old"}},
        SplitCase{" a,b ", "", true, {"old"}, {"old", " a,b "}},
        // Unsigned byte order: a prefix first, upper case before lower, high bytes last.
        SplitCase{"ab,a,B,\xC3\xA9,a,ab", ",", true, {}, {"B", "a", "ab", "\xC3\xA9"}},
        SplitCase{"c,b,a", ",", true, {"old"}, {"a", "b", "c"}},
        // Texts that differ only after an embedded NUL are both kept.
        SplitCase{std::string("a\0x,b,a\0y,a\0x", 13),
                  ",",
                  true,
                  {},
                  {std::string("a\0x", 3), std::string("a\0y", 3), "b"}}));

// The text is itself an element of the list being rewritten. The first call replaces the list and
// the second grows it, and both must still produce the pieces of the text as it was before the
// call.
TEST(SplitTest, TextMayBeAnElementOfTheList) {
  Items items = {"p;q"};
  GetArrayFromString(items[0], ";", false, items);
  EXPECT_EQ(items, (Items{"p", "q"}));
  items = {"p;q"};
  GetArrayFromString(items[0], "", false, items);
  EXPECT_EQ(items, (Items{"p;q", "p;q"}));
}

// --- IsSameDomain ---

struct DomainCase {
  std::string first;
  std::string second;
  bool same;
  friend std::ostream& operator<<(std::ostream& out, const DomainCase& c) {
    return out << "'" << show(c.first) << "' vs '" << show(c.second) << "'";
  }
};

class DomainTest : public ::testing::TestWithParam<DomainCase> {};

// Each pair is compared in both orders, as the result must be symmetric.
TEST_P(DomainTest, ComparesTheDomains) {
  const DomainCase& c = GetParam();
  EXPECT_EQ(IsSameDomain(c.first, c.second), c.same);
  EXPECT_EQ(IsSameDomain(c.second, c.first), c.same);
}

INSTANTIATE_TEST_SUITE_P(
    Domains, DomainTest,
    ::testing::Values(
        DomainCase{"ann@Example.COM", "bob@example.com", true},
        DomainCase{"ann@example.com", "bob@example.org", false},
        DomainCase{"ann@example.com", "example.com", false}, DomainCase{"ann", "bob", true},
        DomainCase{"ann@", "bob", true}, DomainCase{"", "", false}, DomainCase{"", "bob", false},
        DomainCase{"ann@x.com", "", false}, DomainCase{"a@b@Corp.net", "c@corp.NET", true},
        DomainCase{"a@corp.net@b", "c@corp.net", false},
        DomainCase{"ann@example.co", "bob@example.com", false},
        // Only ASCII letters fold: the bytes of É and é differ.
        DomainCase{"a@\xC3\x89.fr", "b@\xC3\xA9.fr", false}, DomainCase{"a@[x]", "b@{x}", false},
        // The whole domain counts, also after an embedded NUL.
        DomainCase{std::string("a@x.com\0evil", 12), "b@x.com", false}));

// --- JSONEncode ---

struct EncodeCase {
  std::string text;
  std::string expected;
  friend std::ostream& operator<<(std::ostream& out, const EncodeCase& c) {
    return out << "'" << show(c.text) << "'";
  }
};

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, EscapesForAQuotedLiteral) {
  EXPECT_EQ(JSONEncode(GetParam().text), GetParam().expected);
}

// The single quote is escaped and the double quote is not, so the result fits between single
// quotes. Backslashes are doubled. CR and LF each become one blank, so a CR LF pair leaves two.
// Other control characters and non-ASCII bytes pass unchanged, and the text ends at its first NUL:
// "ab\0'c" gives "ab".
INSTANTIATE_TEST_SUITE_P(
    Texts, EncodeTest,
    ::testing::Values(EncodeCase{"", ""}, EncodeCase{"plain text", "plain text"},
                      EncodeCase{"it's \"q\" a\\b\nc", "it\\'s \"q\" a\\\\b c"},
                      EncodeCase{"a\r\nb", "a  b"}, EncodeCase{"''", "\\'\\'"},
                      EncodeCase{"\\\\", "\\\\\\\\"},
                      EncodeCase{"\t\x01\x7F\xC3\xA9", "\t\x01\x7F\xC3\xA9"},
                      EncodeCase{std::string("ab\0'c", 5), "ab"}));

}  // namespace
