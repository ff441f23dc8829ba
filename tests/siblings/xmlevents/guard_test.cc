// The guard in front of XmlLite, on its own (it is portable, so it is checked on every
// system): the text it hands on, and that a document cut into pieces anywhere is judged and
// handed on exactly as the whole one.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "slices.h"
#include "win/encoding_front.h"
#include "win/markup_guard.h"

namespace {

using XMLEV::EncodingFront;
using XMLEV::MarkupGuard;
using XMLEV::Slices;

struct Guarded {
  bool accepted = false;
  std::string text;     // what XmlLite would read (after its byte-order mark)
  std::string failure;  // message and position
};

// The document through slices, front and guard, fed `piece` bytes at a time.
Guarded guard(std::string_view document, std::size_t piece) {
  Slices slices(document);
  std::optional<MarkupGuard> guard;
  std::optional<EncodingFront> front;
  Guarded result;
  bool ok = true;
  for (std::string_view slice; ok && slices.next(slice);) {
    if (!guard) {
      guard.emplace(slices.has_bom() ? 1 : 0);
      front.emplace(slices.family(), slices.has_bom(), *guard);
      if (slices.has_bom()) continue;
    }
    for (std::size_t at = 0; ok && at < slice.size(); at += piece) {
      ok = front->feed(slice.substr(at, piece), result.text);
    }
  }
  if (!guard) {
    guard.emplace(0);
    front.emplace(Slices::Family::kBytes, false, *guard);
  }
  result.accepted = ok && front->finish(result.text);
  if (!result.accepted) {
    const auto& f = guard->failure();
    result.failure =
        f.message + " " + std::to_string(f.at.line) + ":" + std::to_string(f.at.column);
  }
  return result;
}

// As many blanks as `ascii` has characters.
std::string blanks(std::string_view ascii) { return std::string(ascii.size(), ' '); }

struct TextCase {
  const char* name;
  std::string document;
  std::string text;  // what XmlLite reads
};

std::ostream& operator<<(std::ostream& os, const TextCase& c) { return os << c.name; }

class HandedOn : public testing::TestWithParam<TextCase> {};

TEST_P(HandedOn, IsTheDocumentXmlLiteCanRead) {
  const Guarded g = guard(GetParam().document, 1 << 20);
  ASSERT_TRUE(g.accepted) << g.failure;
  EXPECT_EQ(g.text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandedOn,
    testing::Values(
        TextCase{"markup_passes_unchanged", "<a b='1'>x&amp;&#x41;<![CDATA[<]]><!--c--><?p?></a>",
                 "<a b='1'>x&amp;&#x41;<![CDATA[<]]><!--c--><?p?></a>"},
        TextCase{"declaration_becomes_blanks", "<?xml version='1.0'\n encoding='UTF-8'?><a/>",
                 blanks("<?xml version='1.0'") + "\n" + blanks(" encoding='UTF-8'?>") + "<a/>"},
        TextCase{"doctype_becomes_blanks_keeping_lines",
                 "<!DOCTYPE a [\r\n<!ENTITY e 'x\xC3\xA9'>\n]>\n<a>&e;</a>",
                 blanks("<!DOCTYPE a [") + "\r\n" + blanks("<!ENTITY e 'x?'>") +
                     "\n  \n<a>x\xC3\xA9</a>"},
        TextCase{
            "entity_with_markup_is_expanded",
            "<!DOCTYPE a [<!ENTITY e '<b>&f;</b>'><!ENTITY f 'x'>]><a>&e;</a>",
            blanks("<!DOCTYPE a [<!ENTITY e '<b>&f;</b>'><!ENTITY f 'x'>]>") + "<a><b>x</b></a>"},
        TextCase{"entity_in_a_value_is_dropped", "<!DOCTYPE a [<!ENTITY e 'v'>]><a b='&e;&lt;'/>",
                 blanks("<!DOCTYPE a [<!ENTITY e 'v'>]>") + "<a b='&lt;'/>"},
        TextCase{"reference_beyond_16_bits_becomes_the_character", "<a>&#x1F600;</a>",
                 "<a>\xF0\x9F\x98\x80</a>"},
        TextCase{"iso_8859_1_becomes_utf8",
                 "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>",
                 blanks("<?xml version='1.0' encoding='ISO-8859-1'?>") + "<a>\xC3\xA9</a>"},
        TextCase{"shift_jis_becomes_utf8",
                 "<?xml version='1.0' encoding='Shift_JIS'?><a>\x93\xFA\xB1</a>",
                 blanks("<?xml version='1.0' encoding='Shift_JIS'?>") +
                     "<a>\xE6\x97\xA5\xEF\xBD\xB1</a>"},
        TextCase{"utf16_becomes_utf8", std::string("\xFF\xFE<\0a\0>\0\x3A\x26<\0/\0a\0>\0", 18),
                 "<a>\xE2\x98\xBA</a>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Accepted and refused documents alike: cut anywhere, the same verdict and position, and
// the same text (of a refused one, the part of the faulty tag that earlier pieces held may
// have gone on as well: XmlLite cannot make a node of it without its end).
class Pieces : public testing::TestWithParam<std::string> {};

TEST_P(Pieces, JudgeAndHandOnAsTheWholeDocument) {
  const Guarded whole = guard(GetParam(), 1 << 20);
  for (const std::size_t piece : {1, 2, 3, 5, 7, 64}) {
    const Guarded cut = guard(GetParam(), piece);
    EXPECT_EQ(cut.accepted, whole.accepted) << piece;
    EXPECT_EQ(cut.failure, whole.failure) << piece;
    if (whole.accepted) {
      EXPECT_EQ(cut.text, whole.text) << piece;
    } else {
      EXPECT_EQ(cut.text.substr(0, whole.text.size()), whole.text) << piece;
      EXPECT_EQ(cut.text.find('>', whole.text.size()), std::string::npos) << piece;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, Pieces,
    testing::Values(
        "<?xml version='1.0' encoding='UTF-8'?>\r\n<a x=\"1\">t\xC3\xA9\xE2\x98\xBA</a>",
        "<!DOCTYPE a [<!ENTITY e '<b x=\"&#60;\">&#x263A;</b>'>]><a>&e;<c d='&e;'/></a>",
        "<a><![CDATA[x]]]]><!-- -x- --><?p ?? ?>&#65;&#x10000;&amp;</a>",
        "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9\xE8</a>",
        "<?xml version='1.0' encoding='Shift_JIS'?><\x93\xFA b='\x96\x7B'>\x93\xFA\xB1</\x93\xFA>",
        "<?xml version='1.0' encoding='EUC-KR'?><a>\xC7\xD1\xB1\xB9\xC7</a>",
        std::string("\xFE\xFF\0<\0a\0>\xD8\x3D\xDE\x00\0<\0/\0a\0>", 18), "<a>\n<b>\n</c>",
        "<a b='1' b='2'/>", "<a>xy\xC3\x28</a>", "<a>]]></a>", "<a/>x", "<a><b>text</b",
        "<!DOCTYPE a [<!ENTITY e '<b>'>]><a>&e;</b></a>"));

TEST(Amplification, NestedEntitiesStopAtExpatsLimit) {
  std::string doc = "<!DOCTYPE a [<!ENTITY e0 'lol'>";
  for (int i = 1; i <= 10; ++i) {
    doc += "<!ENTITY e" + std::to_string(i) + " '";
    for (int j = 0; j < 10; ++j) doc += "&e" + std::to_string(i - 1) + ";";
    doc += "'>";
  }
  doc += "]><a>&e10;</a>";
  const Guarded g = guard(doc, 1 << 20);
  EXPECT_FALSE(g.accepted);
  EXPECT_NE(g.failure.find("amplification"), std::string::npos) << g.failure;
  // What was handed on before the limit is about the limit's size, never the expansion's.
  EXPECT_LT(g.text.size(), 2 * MarkupGuard::kAmplificationStart);
}

}  // namespace
