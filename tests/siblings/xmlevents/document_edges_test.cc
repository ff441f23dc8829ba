// What surrounds a document harmlessly: blanks before it (after an optional byte-order mark)
// and NUL bytes after it, as servers and sessions send them. The document itself is read as
// if they were not there; positions in messages still count them.
#include <gtest/gtest.h>
#include <xmlevents/xmlhandler.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace {

// The smallest handler that shows a document was read: the text directly inside the root a ends up
// in text.
class Text : public XMLEV::CXMLHandler {
 public:
  Text() : CXMLHandler(nullptr) { AddTextSelecter("/a/", &text); }
  TX::CStringT text;
};

// `ascii` as UTF-16, little- or big-endian, without a byte-order mark.
std::string utf16(const std::string& ascii, bool little_endian) {
  std::string out;
  for (const char c : ascii) {
    // Each character becomes one two-byte unit, so '<' gives 3C 00 in little-endian order and 00
    // 3C in big-endian. This holds for ASCII only; other bytes would need real decoding.
    out += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return out;
}

const std::string kBomUtf8 = "\xEF\xBB\xBF";
const std::string kBomUtf16Le = "\xFF\xFE";
const std::string kBomUtf16Be = "\xFE\xFF";
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// The parentheses matter: with braces this would be a string of two characters, 32 and NUL.
const std::string kNuls32(32, '\0');

struct EdgeCase {
  const char* name;
  std::string document;
};

std::ostream& operator<<(std::ostream& os, const EdgeCase& c) { return os << c.name; }

class ReadDespiteEdges : public testing::TestWithParam<EdgeCase> {};

TEST_P(ReadDespiteEdges, TheDocumentIsRead) {
  Text t;
  ASSERT_TRUE(t.Parse(GetParam().document)) << t.ErrorMessage();
  EXPECT_EQ(t.text, "x");
}

// Every document holds the same root, so one expected text serves all. XML allows a declaration
// only at the very start, which is why blanks before it need handling of their own. The 31 NULs
// leave half a UTF-16 unit at the end, and 3 * 64 * 1024 + 5 = 196,613 bytes make a run that does
// not end on a 64 KiB boundary.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDespiteEdges,
    testing::Values(
        EdgeCase{"newline_before_declaration", "\n" + kDeclaration + "<a>x</a>"},
        EdgeCase{"blanks_before_declaration", " \t\r\n \r" + kDeclaration + "\n<a>x</a>"},
        EdgeCase{"blanks_before_root", "\n\n  <a>x</a>"},
        EdgeCase{"utf8_bom_then_blanks", kBomUtf8 + "\r\n " + kDeclaration + "<a>x</a>"},
        EdgeCase{"utf16le_bom_then_blanks",
                 kBomUtf16Le + utf16("\n <?xml version='1.0' encoding='UTF-16'?><a>x</a>", true)},
        EdgeCase{"utf16be_bom_then_blanks",
                 kBomUtf16Be + utf16("\n <?xml version='1.0' encoding='UTF-16'?><a>x</a>", false)},
        EdgeCase{"utf16le_blanks_without_bom", utf16("\r\n<a>x</a>", true)},
        EdgeCase{"trailing_nuls", "<a>x</a>" + kNuls32},
        EdgeCase{"one_trailing_nul", std::string("<a>x</a>\0", 9)},
        EdgeCase{"trailing_nuls_after_a_newline", "<a>x</a>\r\n" + kNuls32},
        EdgeCase{"utf16le_trailing_nuls", kBomUtf16Le + utf16("<a>x</a>", true) + kNuls32},
        EdgeCase{"utf16be_trailing_nuls", kBomUtf16Be + utf16("<a>x</a>", false) + kNuls32},
        EdgeCase{"utf16le_odd_count_of_trailing_nuls",
                 kBomUtf16Le + utf16("<a>x</a>", true) + std::string(31, '\0')},
        EdgeCase{"blanks_before_and_nuls_after", "\n" + kDeclaration + "<a>x</a>\n" + kNuls32},
        EdgeCase{"bom_blanks_and_nuls", kBomUtf8 + "\n" + kDeclaration + "<a>x</a>" + kNuls32},
        EdgeCase{"nuls_longer_than_a_slice", "\n<a>x</a>" + std::string(3 * 64 * 1024 + 5, '\0')},
        EdgeCase{"blanks_longer_than_a_slice", std::string(3 * 64 * 1024 + 5, ' ') + "<a>x</a>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Line and column count from 1 and refer to the document as given, with its leading blanks and
// byte-order mark.
struct RefusedCase {
  const char* name;
  std::string document;
  const char* message_part;
  int line;
  int column;
};

std::ostream& operator<<(std::ostream& os, const RefusedCase& c) { return os << c.name; }

class PositionsCountTheEdges : public testing::TestWithParam<RefusedCase> {};

TEST_P(PositionsCountTheEdges, AsGiven) {
  const RefusedCase& c = GetParam();
  Text t;
  EXPECT_FALSE(t.Parse(c.document));
  EXPECT_NE(t.ErrorMessage().find(c.message_part), std::string::npos) << t.ErrorMessage();
  EXPECT_EQ(t.ErrorLine(), c.line) << t.ErrorMessage();
  // The column is checked through the message text, which must contain both numbers in this form;
  // ErrorLine gives the line alone.
  const std::string at =
      "(line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ")";
  EXPECT_NE(t.ErrorMessage().find(at), std::string::npos) << t.ErrorMessage();
}

// A mismatched tag is reported at its name: after three blanks and <a>, the closing tag starts in
// column 7 and its name stands in column 9. With a byte-order mark and two blanks the column is 9
// as well, so the mark counts as one column. NULs are dropped only when nothing follows them;
// otherwise the error is at the first NUL, column 9 after the eight characters of the root
// element.
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionsCountTheEdges,
    testing::Values(
        RefusedCase{"blanks_on_the_failing_line", "   <a></b>", "mismatched tag", 1, 9},
        RefusedCase{"lines_before_the_failing_one", "\n\n<a>\n  </b>", "mismatched tag", 4, 5},
        RefusedCase{"bom_and_blanks", kBomUtf8 + "  <a></b>", "mismatched tag", 1, 9},
        RefusedCase{"only_blanks_and_nuls", "\xEF\xBB\xBF \n " + kNuls32, "no element found", 2, 2},
        RefusedCase{"a_nul_before_more_text", std::string("<a>x</a>\0 ", 10), "not well-formed", 1,
                    9},
        RefusedCase{"nuls_before_more_markup", std::string("<a>x</a>\0\0\0<b/>", 15),
                    "not well-formed", 1, 9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileEdges, AFileIsReadDespiteBlanksBeforeAndNulsAfter) {
  const std::string path = testing::TempDir() + "document_edges_test.xml";
  const std::string doc = "\r\n" + kDeclaration + "<a>x</a>" + kNuls32;
  // Binary mode keeps the bytes as they are; text mode on Windows would turn each \n into \r\n.
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(doc.data(), 1, doc.size(), f);
  // Closing writes out what is still buffered, so it has to come before ParseFile opens the same
  // path.
  std::fclose(f);
  Text t;
  // EXPECT rather than ASSERT, so that a failure still goes on to remove the file.
  EXPECT_TRUE(t.ParseFile(path)) << t.ErrorMessage();
  EXPECT_EQ(t.text, "x");
  std::remove(path.c_str());
}

}  // namespace
