// The text a selector receives for each way XML can write it, the same on every system:
// line ends, references, entities of the document type declaration, and the encodings.
#include <gtest/gtest.h>
#include <xmlevents/xmlhandler.h>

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
  for (const auto& [path, text] : c.expected) EXPECT_EQ(t.texts[path], text) << path;
}

const std::string kLatin1 = "<?xml version='1.0' encoding='ISO-8859-1'?>";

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
        TextCase{"utf16le_without_mark",
                 utf16("<a>", true) + std::string("\xE9\0\x3A\x26", 4) + utf16("</a>", true),
                 {{"/a/", "\xC3\xA9\xE2\x98\xBA"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
