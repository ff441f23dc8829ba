// The text a selector receives for each way XML can write it, the same on every system:
// line ends, references, entities of the document type declaration, and the encodings
// (those the readers know themselves, under each of their names, and the charsets read
// through the system's converter).
#include <gtest/gtest.h>
#include <xmlevents/xmlhandler.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

class Texts : public XMLEV::CXMLHandler {
 public:
  explicit Texts(const std::vector<std::string>& paths) : CXMLHandler(nullptr) {
    for (const auto& path : paths) AddTextSelecter(path, &texts[path]);
  }
  std::map<std::string, TX::CStringT> texts;
};

std::string utf16(const std::string& ascii, bool little_endian) {
  std::string out;
  for (const char c : ascii) out += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
  return out;
}

struct TextCase {
  const char* name;
  std::string document;
  std::map<std::string, std::string> expected;  // path -> text
};

std::ostream& operator<<(std::ostream& os, const TextCase& c) { return os << c.name; }

class TextForms : public testing::TestWithParam<TextCase> {};

TEST_P(TextForms, GiveTheSameText) {
  const TextCase& c = GetParam();
  std::vector<std::string> paths;
  for (const auto& [path, text] : c.expected) paths.push_back(path);
  Texts t(paths);
  ASSERT_TRUE(t.Parse(c.document)) << t.ErrorMessage();
  for (const auto& [path, text] : c.expected) {
    const std::string got = t.texts[path];
    // Long texts are compared by size and first difference, not printed whole.
    const auto diff = std::mismatch(got.begin(), got.end(), text.begin(), text.end());
    EXPECT_TRUE(got == text) << path << ": " << got.size() << " bytes instead of " << text.size()
                             << ", first difference at " << (diff.first - got.begin()) << ": "
                             << got.substr(diff.first - got.begin(), 16);
  }
}

const std::string kLatin1 = "<?xml version='1.0' encoding='ISO-8859-1'?>";

std::string declared(const std::string& encoding) {
  return "<?xml version='1.0' encoding='" + encoding + "'?>";
}

// A document whose Shift_JIS character (two bytes) the slices cut in two: the first piece
// ends with its first byte.
std::string shift_jis_pair_across_slices() {
  std::string doc = declared("Shift_JIS") + "<a>";
  doc.append(64 * 1024 - doc.size() - 1, 'x');
  return doc + "\x93\xFA</a>";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextForms,
    testing::Values(
        TextCase{"line_ends_become_newlines", "<a>x\r\ny\rz\n</a>", {{"/a/", "x\ny\nz\n"}}},
        TextCase{"blanks_only", "<a> \n\t</a>", {{"/a/", " \n\t"}}},
        TextCase{"brackets", "<a>]x]]</a>", {{"/a/", "]x]]"}}},
        TextCase{"comments_and_instructions_split_nothing",
                 "<a>x<!--c-->y<?p d?>z</a>",
                 {{"/a/", "xyz"}}},
        TextCase{"character_beyond_the_basic_plane",
                 "<a>\xF0\x9F\x98\x80&#x1F600;&#128512;</a>",
                 {{"/a/", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"}}},
        TextCase{"attribute_values_leave_the_text_alone",
                 "<a b='&lt;&#65;' c=\"'\">x</a>",
                 {{"/a/", "x"}}},
        TextCase{"names_beyond_ascii",
                 "<\xC3\xA4><\xC3\xB6>x</\xC3\xB6></\xC3\xA4>",
                 {{"/\xC3\xA4/\xC3\xB6/", "x"}}},
        TextCase{"internal_entity",
                 "<!DOCTYPE a [<!ENTITY e 'v&amp;w'>]><a>&e;&e;</a>",
                 {{"/a/", "v&wv&w"}}},
        TextCase{"entity_inside_an_entity",
                 "<!DOCTYPE a [<!ENTITY e '[&f;]'><!ENTITY f 'in'>]><a>&e;</a>",
                 {{"/a/", "[in]"}}},
        TextCase{"entity_bringing_elements",
                 "<!DOCTYPE a [<!ENTITY e '<b>in</b>'>]><a>x&e;y</a>",
                 {{"/a/", "xy"}, {"/a/b/", "in"}}},
        TextCase{"character_reference_in_an_entity_is_markup",
                 "<!DOCTYPE a [<!ENTITY e '&#60;b>x&#60;/b>'>]><a>&e;</a>",
                 {{"/a/b/", "x"}}},
        TextCase{"first_declaration_of_an_entity_binds_it",
                 "<!DOCTYPE a [<!ENTITY e 'one'><!ENTITY e 'two'><!ENTITY lt 'no'>]><a>&e;&lt;</a>",
                 {{"/a/", "one<"}}},
        TextCase{"other_declarations_are_passed_over",
                 "<!DOCTYPE a [\n<!ELEMENT a (#PCDATA)>\n<!ATTLIST a b CDATA 'd>'>\n"
                 "<!NOTATION n SYSTEM 'x'>\n<!-- ] > -->\n<?p ]>?>\n]>\n<a>x</a>",
                 {{"/a/", "x"}}},
        TextCase{"iso_8859_1", kLatin1 + "<a>\xE9\xFF</a>", {{"/a/", "\xC3\xA9\xC3\xBF"}}},
        TextCase{"iso_8859_1_named_in_lower_case",
                 "<?xml version='1.0' encoding='iso-8859-1'?><a>\xE9</a>",
                 {{"/a/", "\xC3\xA9"}}},
        TextCase{"us_ascii",
                 "<?xml version='1.0' encoding='US-ASCII'?><a>plain</a>",
                 {{"/a/", "plain"}}},
        TextCase{"utf16be_with_mark_and_declaration",
                 "\xFE\xFF" + utf16("<?xml version='1.0' encoding='UTF-16'?><a>x</a>", false),
                 {{"/a/", "x"}}},
        TextCase{"utf8_named_otherwise",
                 declared("utf8") + "<a>\xC3\xA9\xF0\x9F\x98\x80</a>",
                 {{"/a/", "\xC3\xA9\xF0\x9F\x98\x80"}}},
        TextCase{
            "latin1_named_otherwise", declared("latin1") + "<a>\xE9</a>", {{"/a/", "\xC3\xA9"}}},
        TextCase{"ascii_named_otherwise", declared("ascii") + "<a>plain</a>", {{"/a/", "plain"}}},
        TextCase{"windows_1252",
                 declared("windows-1252") + "<a>\x80 \xE9\x9F</a>",
                 {{"/a/", "\xE2\x82\xAC \xC3\xA9\xC5\xB8"}}},
        TextCase{"iso_8859_15",
                 declared("ISO-8859-15") + "<a>\xA4\xBC</a>",
                 {{"/a/", "\xE2\x82\xAC\xC5\x92"}}},
        TextCase{"shift_jis_with_half_width_katakana",
                 declared("Shift_JIS") + "<a>\x93\xFA\x96\x7B\xB1</a>",
                 {{"/a/", "\xE6\x97\xA5\xE6\x9C\xAC\xEF\xBD\xB1"}}},
        TextCase{"shift_jis_names",
                 declared("shift_jis") + "<\x93\xFA><b>x</b></\x93\xFA>",
                 {{"/\xE6\x97\xA5/b/", "x"}}},
        TextCase{"shift_jis_pair_across_slices",
                 shift_jis_pair_across_slices(),
                 {{"/a/", std::string(64 * 1024 - declared("Shift_JIS").size() - 4, 'x') +
                              "\xE6\x97\xA5"}}},
        TextCase{"gb2312_read_as_its_extension",
                 declared("GB2312") + "<a>\xD6\xD0\xCE\xC4\x80</a>",
                 {{"/a/", "\xE4\xB8\xAD\xE6\x96\x87\xE2\x82\xAC"}}},
        TextCase{"euc_kr",
                 declared("EUC-KR") + "<a>\xC7\xD1\xB1\xB9</a>",
                 {{"/a/", "\xED\x95\x9C\xEA\xB5\xAD"}}},
        TextCase{"koi8_r",
                 declared("KOI8-R") + "<a>\xF0\xD2\xC9</a>",
                 {{"/a/", "\xD0\x9F\xD1\x80\xD0\xB8"}}},
        TextCase{"utf8_mark_outweighs_a_declared_single_byte_encoding",
                 "\xEF\xBB\xBF" + kLatin1 + "<a>\xC3\xA9</a>",
                 {{"/a/", "\xC3\xA9"}}},
        TextCase{"utf8_mark_outweighs_a_declared_charset",
                 "\xEF\xBB\xBF" + declared("windows-1252") + "<a>\xC3\xA9</a>",
                 {{"/a/", "\xC3\xA9"}}},
        TextCase{"utf16le_without_mark",
                 utf16("<a>", true) + std::string("\xE9\0\x3A\x26", 4) + utf16("</a>", true),
                 {{"/a/", "\xC3\xA9\xE2\x98\xBA"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
