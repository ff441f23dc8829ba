// Documents that are not well-formed XML: each is refused with the same message and position
// on every system (expat's words, whatever reads the document there), before OnEndParse.
#include <gtest/gtest.h>
#include <xmlevents/xmlhandler.h>

#include <ostream>
#include <string>

namespace {

class Ends : public XMLEV::CXMLHandler {
 public:
  Ends() : CXMLHandler(nullptr) {}
  void OnEndParse() override { ++parsed; }
  int parsed = 0;
};

struct Refusal {
  const char* name;
  std::string document;
  const char* message;
  int line;
  int column;
};

std::ostream& operator<<(std::ostream& os, const Refusal& c) { return os << c.name; }

std::string declared(const std::string& encoding) {
  return "<?xml version='1.0' encoding='" + encoding + "'?>";
}

// `ascii` as UTF-16LE after its byte-order mark.
std::string utf16le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (const char c : ascii) out += std::string{c, '\0'};
  return out;
}

class Refusals : public testing::TestWithParam<Refusal> {};

TEST_P(Refusals, SayWhatAndWhere) {
  const Refusal& c = GetParam();
  Ends h;
  EXPECT_FALSE(h.Parse(c.document));
  const std::string expected = std::string(c.message) + " (line " + std::to_string(c.line) +
                               ", column " + std::to_string(c.column) + ")";
  EXPECT_EQ(h.ErrorMessage(), expected);
  EXPECT_EQ(h.ErrorLine(), c.line);
  EXPECT_EQ(h.parsed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    testing::Values(
        Refusal{"truncated_end_tag", "<a><b>text</b", "unclosed token", 1, 11},
        Refusal{"unclosed_comment", "<a><!-- x", "unclosed token", 1, 4},
        Refusal{"unclosed_cdata", "<a><![CDATA[x", "unclosed CDATA section", 1, 14},
        Refusal{"unclosed_processing_instruction", "<a><?p x", "unclosed token", 1, 4},
        Refusal{"unclosed_attribute_value", "<a b='1", "unclosed token", 1, 1},
        Refusal{"unclosed_reference", "<a>&am", "unclosed token", 1, 4},
        Refusal{"mismatched_tag_lines_down", "<a>\n<b>\n</c>\n</a>", "mismatched tag", 3, 3},
        Refusal{"end_tag_with_junk", "<a></a b>", "not well-formed (invalid token)", 1, 8},
        Refusal{"text_after_root", "<a/>x", "junk after document element", 1, 5},
        Refusal{"doctype_after_root", "<a/><!DOCTYPE a>", "junk after document element", 1, 5},
        Refusal{"end_tag_after_root", "<a/></a>", "not well-formed (invalid token)", 1, 6},
        Refusal{"text_before_root", "x<a/>", "not well-formed (invalid token)", 1, 2},
        Refusal{"json_instead_of_xml", "{\"error\": 1}", "not well-formed (invalid token)", 1, 1},
        Refusal{"end_tag_first", "</a>", "not well-formed (invalid token)", 1, 2},
        Refusal{"empty_tag", "<>", "not well-formed (invalid token)", 1, 2},
        Refusal{"name_starting_with_digit", "<1a/>", "not well-formed (invalid token)", 1, 2},
        Refusal{"attribute_without_value", "<a b/>", "not well-formed (invalid token)", 1, 5},
        Refusal{"unquoted_attribute", "<a b=1/>", "not well-formed (invalid token)", 1, 6},
        Refusal{"lt_in_attribute", "<a b='<'/>", "not well-formed (invalid token)", 1, 7},
        Refusal{"bare_ampersand_in_attribute", "<a b='x&y'/>", "not well-formed (invalid token)", 1,
                10},
        Refusal{"attributes_without_blank", "<a b='1'c='2'/>", "not well-formed (invalid token)", 1,
                9},
        Refusal{"duplicate_attribute", "<a b=\"1\" b=\"2\"/>", "duplicate attribute", 1, 10},
        Refusal{"cdata_end_in_text", "<a>]]></a>", "not well-formed (invalid token)", 1, 6},
        Refusal{"double_dash_in_comment", "<a><!-- a -- b --></a>",
                "not well-formed (invalid token)", 1, 13},
        Refusal{"comment_ending_in_three_dashes", "<a><!-- x ---></a>",
                "not well-formed (invalid token)", 1, 13},
        Refusal{"bare_ampersand", "<a>& x;</a>", "not well-formed (invalid token)", 1, 5},
        Refusal{"empty_reference", "<a>&;</a>", "not well-formed (invalid token)", 1, 5},
        Refusal{"reference_without_semicolon", "<a>&x</a>", "not well-formed (invalid token)", 1,
                6},
        Refusal{"nul_character_reference", "<a>&#0;</a>", "reference to invalid character number",
                1, 4},
        Refusal{"surrogate_character_reference", "<a>&#xD800;</a>",
                "reference to invalid character number", 1, 4},
        Refusal{"reference_past_unicode", "<a>&#99999999;</a>",
                "reference to invalid character number", 1, 4},
        Refusal{"control_character", "<a>\x01</a>", "not well-formed (invalid token)", 1, 4},
        Refusal{"noncharacter", "<a>\xEF\xBF\xBE</a>", "not well-formed (invalid token)", 1, 4},
        Refusal{"surrogate_in_utf8", "<a>\xED\xA0\x80</a>", "not well-formed (invalid token)", 1,
                4},
        Refusal{"overlong_utf8", "<a>\xC0\xAF</a>", "not well-formed (invalid token)", 1, 4},
        Refusal{"bad_utf8_after_text", "<a>xy\xC3(</a>", "not well-formed (invalid token)", 1, 6},
        Refusal{"declaration_inside_root", "<a><?xml version=\"1.0\"?></a>",
                "XML or text declaration not at start of entity", 1, 4},
        Refusal{"reserved_target", "<a><?XML x?></a>", "not well-formed (invalid token)", 1, 9},
        Refusal{"processing_instruction_without_target", "<a><? x?></a>",
                "not well-formed (invalid token)", 1, 6},
        Refusal{"declaration_without_version", "<?xml encoding=\"UTF-8\"?><a/>",
                "XML declaration not well-formed", 1, 7},
        Refusal{"declaration_missing_quote", "<?xml version=\"1.0\" encoding=?><a/>",
                "XML declaration not well-formed", 1, 30},
        Refusal{"declaration_out_of_order",
                "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><a/>",
                "XML declaration not well-formed", 1, 38},
        Refusal{"declaration_bad_standalone", "<?xml version=\"1.0\" standalone=\"maybe\"?><a/>",
                "XML declaration not well-formed", 1, 33},
        Refusal{"declaration_only", "<?xml version=\"1.0\"?>", "no element found", 1, 22},
        Refusal{"unclosed_declaration", "<?xml version=\"1.0\"", "unclosed token", 1, 1},
        Refusal{"utf16_declared_in_utf8", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
                "encoding specified in XML declaration is incorrect", 1, 31},
        Refusal{"utf8_declared_in_utf16",
                std::string("\xFF\xFE<\x00?\x00x\x00m\x00l\x00 \x00v\x00"
                            "e\x00r\x00s\x00i\x00o\x00n\x00=\x00\"\x00"
                            "1\x00.\x00"
                            "0\x00\"\x00 \x00"
                            "e\x00n\x00"
                            "c\x00o\x00"
                            "d\x00i\x00n\x00g\x00=\x00\"\x00U\x00T\x00"
                            "F\x00-\x00"
                            "8\x00\"\x00?\x00>\x00<\x00"
                            "a\x00/\x00>\x00",
                            86),
                "encoding specified in XML declaration is incorrect", 1, 32},
        Refusal{"utf16be_declared_in_utf16le",
                std::string("\xFF\xFE<\x00?\x00x\x00m\x00l\x00 \x00v\x00"
                            "e\x00r\x00s\x00i\x00o\x00n\x00=\x00\"\x00"
                            "1\x00.\x00"
                            "0\x00\"\x00 \x00"
                            "e\x00n\x00"
                            "c\x00o\x00"
                            "d\x00i\x00n\x00g\x00=\x00\"\x00U\x00T\x00"
                            "F\x00-\x00"
                            "1\x00"
                            "6\x00"
                            "B\x00"
                            "E\x00\"\x00?\x00>\x00<\x00"
                            "a\x00/\x00>\x00",
                            92),
                "encoding specified in XML declaration is incorrect", 1, 32},
        Refusal{"byte_above_us_ascii", "<?xml version='1.0' encoding='US-ASCII'?><a>\xE9</a>",
                "not well-formed (invalid token)", 1, 45},
        Refusal{"control_in_iso_8859_1",
                "<?xml version='1.0' encoding='ISO-8859-1'?><a>\x85\x01</a>",
                "not well-formed (invalid token)", 1, 48},
        Refusal{"lone_surrogate_in_utf16",
                std::string("\xFF\xFE<\x00"
                            "a\x00>\x00\x00\xD8<\x00/\x00"
                            "a\x00>\x00",
                            18),
                "not well-formed (invalid token)", 1, 5},
        Refusal{"second_doctype", "<!DOCTYPE a><!-- c --><!DOCTYPE b><a/>", "syntax error", 1, 23},
        Refusal{"doctype_inside_root", "<a><!DOCTYPE a></a>", "not well-formed (invalid token)", 1,
                6},
        Refusal{"cdata_before_root", "<![CDATA[x]]><a/>", "syntax error", 1, 1},
        Refusal{"unknown_declaration", "<!DOCTYP a><a/>", "syntax error", 1, 1},
        Refusal{"recursive_entity", "<!DOCTYPE a [<!ENTITY e '&f;'><!ENTITY f '&e;'>]><a>&e;</a>",
                "recursive entity reference", 1, 53},
        Refusal{"entity_closing_more_than_it_opens",
                "<!DOCTYPE a [<!ENTITY e '<b>'>]><a>&e;</b></a>", "asynchronous entity", 1, 36},
        Refusal{"entity_bringing_lt_into_attribute", "<!DOCTYPE a [<!ENTITY e '<'>]><a b='&e;'/>",
                "not well-formed (invalid token)", 1, 31},
        Refusal{"external_entity_in_attribute", "<!DOCTYPE a [<!ENTITY e SYSTEM 'x'>]><a b='&e;'/>",
                "reference to external entity in attribute", 1, 44},
        Refusal{"unparsed_entity",
                "<!DOCTYPE a [<!NOTATION n SYSTEM 'x'><!ENTITY e SYSTEM 'x' NDATA n>]><a>&e;</a>",
                "reference to binary entity", 1, 73},
        Refusal{"undefined_entity_inside_entity", "<!DOCTYPE a [<!ENTITY e 'x&g;'>]><a>&e;</a>",
                "undefined entity", 1, 37},
        Refusal{"parameter_entity_in_entity_value",
                "<!DOCTYPE a [<!ENTITY % p 'x'><!ENTITY e '%p;'>]><a>&e;</a>",
                "illegal parameter entity reference", 1, 43},
        Refusal{"attribute_type_run_into_its_default",
                "<!DOCTYPE a [<!ATTLIST a b CDATA'd'>]><a>x</a>", "not well-formed (invalid token)",
                1, 33},
        Refusal{"element_content_without_parenthesis",
                "<!DOCTYPE a [<!ELEMENT a #PCDATA)>]><a>x</a>", "syntax error", 1, 26},
        Refusal{"undefined_entity_in_attribute_default",
                "<!DOCTYPE a [<!ATTLIST a b CDATA '&e;d'>]><a>x</a>", "undefined entity", 1, 34},
        Refusal{"entity_text_ending_inside_a_tag", "<!DOCTYPE a [<!ENTITY e '<b>x<'>]><a>&e;</a>",
                "unclosed token", 1, 38},
        Refusal{"entity_closing_an_element_it_did_not_open",
                "<!DOCTYPE a [<!ENTITY e 'b>x</b>'>]><a>&e;</a>", "asynchronous entity", 1, 40},
        Refusal{"entity_text_ending_inside_cdata",
                "<!DOCTYPE a [<!ENTITY e '<![CDATA[x'>]><a>&e;</a>", "unclosed CDATA section", 1,
                43},
        Refusal{"undefined_entity_in_an_attribute", "<a b='&x;'/>", "undefined entity", 1, 1},
        Refusal{"attribute_fault_waits_for_the_whole_tag", "<a b='&x;'?>",
                "not well-formed (invalid token)", 1, 11},
        Refusal{"unclosed_doctype", "<!DOCTYPE a [ <!ENTITY e \"x\"> ", "no element found", 1, 31},
        // Encodings: bytes a charset leaves undefined, pairs it does not have, a character
        // the end cuts short, and names that do not fit the document.
        Refusal{"byte_windows_1252_leaves_undefined", declared("windows-1252") + "<a>x\x81</a>",
                "not well-formed (invalid token)", 1, 50},
        Refusal{"c1_control_of_a_windows_code_page", declared("Shift_JIS") + "<a>\x80</a>",
                "not well-formed (invalid token)", 1, 46},
        Refusal{"shift_jis_pair_that_does_not_exist", declared("Shift_JIS") + "<a>\x93\x20</a>",
                "not well-formed (invalid token)", 1, 46},
        Refusal{"user_defined_character", declared("Shift_JIS") + "<a>\xF0\x40</a>",
                "not well-formed (invalid token)", 1, 46},
        Refusal{"lead_byte_of_a_user_defined_area", declared("EUC-KR") + "<a>\xC9\xA1</a>",
                "not well-formed (invalid token)", 1, 43},
        Refusal{"shift_jis_cut_by_the_end", declared("Shift_JIS") + "<a>x</a>\x93",
                "partial character", 1, 51},
        Refusal{"utf8_cut_by_the_end", "<a>x</a>\xC3", "partial character", 1, 9},
        Refusal{"ascii_named_otherwise_above_ascii", declared("ascii") + "<a>x\xE9</a>",
                "not well-formed (invalid token)", 1, 43},
        Refusal{"charset_the_readers_do_not_have", declared("windows-1255") + "<a/>",
                "unknown encoding", 1, 31},
        Refusal{"unknown_encoding_after_a_utf8_mark",
                "\xEF\xBB\xBF" + declared("x-unheard") + "<a/>", "unknown encoding", 1, 32},
        Refusal{"charset_declared_in_utf16", utf16le(declared("windows-1252") + "<a/>"),
                "encoding specified in XML declaration is incorrect", 1, 32},
        Refusal{"utf8_named_otherwise_in_utf16", utf16le(declared("utf8") + "<a/>"),
                "encoding specified in XML declaration is incorrect", 1, 32},
        Refusal{"utf16_cut_in_a_unit_after_the_root", utf16le("<a>x</a>") + "<", "unclosed token",
                1, 10},
        Refusal{"utf16_cut_in_a_unit_in_a_tag", utf16le("<a") + "<", "unclosed token", 1, 2},
        Refusal{"utf16_cut_after_half_a_surrogate_pair", utf16le("<a>x") + std::string("\0\xD8", 2),
                "partial character", 1, 6},
        // Entities that nothing declares, where expat would let them pass: after an external
        // subset or a parameter entity that is never read.
        Refusal{"undefined_entity_after_an_external_subset", "<!DOCTYPE a SYSTEM 'x'><a>&e;</a>",
                "undefined entity", 1, 27},
        Refusal{"undefined_entity_in_an_entity_after_an_external_subset",
                "<!DOCTYPE a SYSTEM 'x' [<!ENTITY e 'y&u;'>]><a>&e;</a>", "undefined entity", 1,
                48},
        Refusal{"undefined_entity_in_a_value_after_a_public_subset",
                "<!DOCTYPE a PUBLIC 'p' 'x'><a b='&e;'>y</a>", "undefined entity", 1, 28},
        Refusal{"undefined_entity_in_a_value_through_an_entity",
                "<!DOCTYPE a SYSTEM 'x' [<!ENTITY e '&#38;u;'>]><a><b c='&e;'/></a>",
                "undefined entity", 1, 51},
        Refusal{"undefined_entity_in_a_tag_an_entity_brings",
                "<!DOCTYPE a SYSTEM 'x' [<!ENTITY e '<b c=\"&#38;u;\"/>'>]><a>&e;</a>",
                "undefined entity", 1, 60},
        Refusal{"undefined_entity_in_a_default_after_an_external_subset",
                "<!DOCTYPE a SYSTEM 'x' [<!ATTLIST a b CDATA '&e;d'>]><a>x</a>", "undefined entity",
                1, 45},
        Refusal{"entity_declared_after_a_parameter_entity",
                "<!DOCTYPE a [<!ENTITY % p 'x'> %p; <!ENTITY e 'v'>]><a>&e;</a>",
                "undefined entity", 1, 56},
        Refusal{"entity_declared_after_a_parameter_entity_in_a_value",
                "<!DOCTYPE a [<!ENTITY % p 'x'> %p; <!ENTITY e 'v'>]><a b='&e;'>y</a>",
                "undefined entity", 1, 53}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The elements before a fault raise their events as they would in a whole document; the
// element whose tag holds the fault raises none.
TEST(RefusalEvents, ElementsBeforeTheFaultRaiseTheirEvents) {
  class Lists : public XMLEV::CXMLHandler {
   public:
    Lists() : CXMLHandler(nullptr) {
      AddNodeListEventListener(1, "/a/i/");
      AddNodeListEventListener(2, "/a/b/");
    }
    void OnStartNodeListEvent(unsigned int id) override { events += "<" + std::to_string(id); }
    void OnEndNodeListEvent(unsigned int id) override { events += ">" + std::to_string(id); }
    void OnEndParse() override { events += "parsed"; }
    std::string events;
  } h;
  EXPECT_FALSE(h.Parse("<a><i/><i></i><b c='1' c='2'/></a>"));
  EXPECT_EQ(h.events, "<1>1<1>1");
}

}  // namespace
