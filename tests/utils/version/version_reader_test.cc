/*
 * Checks how the FileVersion text is read from PE version resources and from ELF notes. Layout
 * descriptions are turned into complete files in memory and passed to file_version_of_bytes, first
 * whole and then cut at every shorter length, where the result must be empty. Other tests damage
 * single fields and accept only empty or bounded results. The last group reads real files through
 * file_version_of_path, including missing ones and a folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/binary_builders.h"
#include "support/temp_folder.h"
#include "utils/version/elf_version.h"
#include "utils/version/file_version.h"
#include "utils/version/pe_version.h"

namespace {

using mevhelp::utils::file_version_of_bytes;
using mevhelp::utils::file_version_of_path;
using testing_bin::Bytes;

// --- PE version resources ---

struct PeCase {
  const char* name;
  testing_bin::PeLayout layout;
  // The reader keeps the commas; turning them into dots is left to the version cache.
  std::string expected;  // as the file holds it: ',' is not reshaped by the reader
  friend std::ostream& operator<<(std::ostream& out, const PeCase& c) { return out << c.name; }
};

class PeVersionTest : public ::testing::TestWithParam<PeCase> {};

TEST_P(PeVersionTest, ReadsTheFileVersionOfEachTranslation) {
  const PeCase& c = GetParam();
  const Bytes file = testing_bin::pe_file(c.layout);
  EXPECT_EQ(file_version_of_bytes(file), c.expected);
}

// Losing even the last byte must empty the result, so bytes added at the end of the built files
// can break this test although the reader has not changed. The full length is left out because
// most rows give a text there.
TEST_P(PeVersionTest, EveryTruncationGivesNothing) {
  const Bytes file = testing_bin::pe_file(GetParam().layout);
  for (std::size_t size = 0; size < file.size(); ++size) {
    ASSERT_EQ(file_version_of_bytes({file.data(), size}), "") << "cut to " << size;
  }
}

// The two numbers, written as four hex digits each, form the key of the matching string table:
// 0x0409 and 0x04B0 give "040904b0".
const testing_bin::Translation kEnglish{0x0409, 0x04B0};
const testing_bin::Translation kGerman{0x0407, 0x04E4};

// A file whose resource directories list named entries, each leading to a decoy version
// resource, before the id entries of its version resource.
testing_bin::PeLayout with_named_entries(std::vector<std::u16string> types,
                                         std::vector<std::u16string> resources) {
  // The real resource holds "1.0", so any other text in the result must have come from one of the
  // decoys.
  testing_bin::PeLayout layout{{kEnglish}, {{u"040904b0", u"1.0"}}};
  layout.named_types = std::move(types);
  layout.named_resources = std::move(resources);
  return layout;
}

// Each translation is looked up by its key and the texts found are joined without a separator, so
// two tables holding "1.0" give "1.01.0". A translation with no table adds nothing, and a table
// that no translation names is not read. The rows no_translation_table, no_resource and
// no_version_resource each switch off one flag further along and keep those before it true. UTF-16
// text comes out as UTF-8, with a surrogate pair becoming one four-byte sequence.
INSTANTIATE_TEST_SUITE_P(
    Files, PeVersionTest,
    ::testing::Values(
        PeCase{"one", {{kEnglish}, {{u"040904b0", u"11.7.0.12345"}}}, "11.7.0.12345"},
        PeCase{"commas", {{kEnglish}, {{u"040904b0", u"11, 7, 0, 12345"}}}, "11, 7, 0, 12345"},
        PeCase{"pe32plus", {{kEnglish}, {{u"040904b0", u"2.0"}}, true, true, true, true}, "2.0"},
        // Several translations are concatenated in the order of the translation table.
        PeCase{"two_same",
               {{kEnglish, kGerman}, {{u"040904b0", u"1.0"}, {u"040704e4", u"1.0"}}},
               "1.01.0"},
        PeCase{"two_table_order",
               {{kGerman, kEnglish}, {{u"040904b0", u"en"}, {u"040704e4", u"de"}}},
               "deen"},
        // Keys match ignoring case, as the Windows version services match them.
        PeCase{"upper_case_key", {{kEnglish}, {{u"040904B0", u"3.1"}}}, "3.1"},
        PeCase{"non_ascii",
               {{kEnglish}, {{u"040904b0", u"1.0 \u03b2 \U0001F600"}}},
               "1.0 \xCE\xB2 \xF0\x9F\x98\x80"},
        PeCase{"no_matching_table", {{kGerman}, {{u"040904b0", u"1.0"}}}, ""},
        PeCase{"one_of_two_matches", {{kGerman, kEnglish}, {{u"040904b0", u"1.0"}}}, "1.0"},
        PeCase{"no_file_version", {{kEnglish}, {{u"040904b0", u"", false}}}, ""},
        PeCase{"empty_file_version", {{kEnglish}, {{u"040904b0", u""}}}, ""},
        PeCase{"no_translation_table", {{kEnglish}, {{u"040904b0", u"1.0"}}, false}, ""},
        PeCase{"empty_translation_table", {{}, {{u"040904b0", u"1.0"}}}, ""},
        PeCase{"no_resource", {{kEnglish}, {{u"040904b0", u"1.0"}}, true, false}, ""},
        PeCase{"no_version_resource", {{kEnglish}, {{u"040904b0", u"1.0"}}, true, true, false}, ""},
        // Named entries come before id entries in a resource directory; they are not the
        // version resource, whatever they lead to.
        PeCase{"named_types_first", with_named_entries({u"MUI", u"TYPELIB"}, {}), "1.0"},
        PeCase{"named_resources_first", with_named_entries({}, {u"VERSION"}), "1.0"},
        PeCase{"named_entries_at_both_levels",
               with_named_entries({u"MUI"}, {u"A", u"VS_VERSION_INFO"}), "1.0"}));

// Hand-broken resources: each gives an empty or partial text, never a read out of bounds.
TEST(PeVersionHostileTest, MalformedBlocksAreRefused) {
  const testing_bin::PeLayout layout{{kEnglish}, {{u"040904b0", u"1.0"}}};
  const Bytes good = testing_bin::version_resource(layout);
  // The undamaged resource must give its text first; otherwise an empty result below would say
  // nothing about the damage.
  ASSERT_EQ(mevhelp::utils::version_info_file_version(good), "1.0");

  struct Damage {
    const char* what;
    // Byte offset of a 16-bit field in the resource: 0 is the length of the root block, 2 the
    // length of its fixed value.
    std::size_t at;
    std::uint16_t value;
  };
  for (const Damage& d :
       {Damage{"root length zero", 0, 0}, Damage{"root length tiny", 0, 5},
        Damage{"root length huge", 0, 0xFFFF}, Damage{"fixed info length huge", 2, 0xFFFF}}) {
    Bytes broken = good;
    // The fields are little-endian, so the low byte goes first: 5 is written as 05 00.
    broken[d.at] = static_cast<std::uint8_t>(d.value);
    broken[d.at + 1] = static_cast<std::uint8_t>(d.value >> 8);
    const std::string text = mevhelp::utils::version_info_file_version(broken);
    // The damage may cost the whole text or leave it intact, but any third result would mean that
    // other bytes were taken for the version.
    EXPECT_TRUE(text.empty() || text == "1.0") << d.what << ": " << text;
    // The same damaged resource inside a complete file must give the same text, so both entry
    // points have to treat it alike.
    EXPECT_EQ(file_version_of_bytes(testing_bin::pe_file_with_resource(layout, broken)), text)
        << d.what;
  }

  // Every block length in the resource set to zero, then to the largest value, one at a time.
  for (std::size_t at = 0; at + 1 < good.size(); at += 2) {
    // The walk visits every aligned word, so it hits keys and text as well as lengths. A damaged
    // character can legitimately appear in the result, which is why only the size is checked;
    // 0xFFFF alone takes three bytes in UTF-8.
    for (std::uint16_t value : {std::uint16_t{0}, std::uint16_t{0xFFFF}}) {
      Bytes broken = good;
      broken[at] = static_cast<std::uint8_t>(value);
      broken[at + 1] = static_cast<std::uint8_t>(value >> 8);
      const std::string text = mevhelp::utils::version_info_file_version(broken);
      EXPECT_LE(text.size(), 64u) << "word " << at;
    }
  }
}

// Without a limit, 3000 translations of a 4000-character text would give 12,000,000 characters.
// The upper bound, 65536 + 4000, allows a reader that stops adding once it has passed 0x10000 and
// so overshoots by at most one text. The lower bound requires at least one complete text.
TEST(PeVersionHostileTest, RepeatedTranslationsCannotGrowTheTextWithoutBound) {
  testing_bin::PeLayout layout{{}, {{u"040904b0", std::u16string(4000, u'9')}}};
  layout.translations.assign(3000, kEnglish);
  const std::string text = file_version_of_bytes(testing_bin::pe_file(layout));
  EXPECT_GE(text.size(), 4000u);
  EXPECT_LE(text.size(), 0x10000u + 4000u);
  EXPECT_EQ(text.find_first_not_of('9'), std::string::npos);
}

// --- ELF FileVersion notes ---

struct ElfCase {
  const char* name;
  testing_bin::ElfLayout layout;
  std::string expected;
  friend std::ostream& operator<<(std::ostream& out, const ElfCase& c) { return out << c.name; }
};

class ElfVersionTest : public ::testing::TestWithParam<ElfCase> {};

TEST_P(ElfVersionTest, ReadsTheFileVersionNote) {
  EXPECT_EQ(file_version_of_bytes(testing_bin::elf_file(GetParam().layout)), GetParam().expected);
}

// As with the PE files, the cut file must give nothing at any length, even where only the end of
// the note is missing.
TEST_P(ElfVersionTest, EveryTruncationGivesNothing) {
  const Bytes file = testing_bin::elf_file(GetParam().layout);
  for (std::size_t size = 0; size < file.size(); ++size) {
    ASSERT_EQ(file_version_of_bytes({file.data(), size}), "") << "cut to " << size;
  }
}

// Placed ahead of the version note so that the reader has to step over it. Its five-byte value is
// not a multiple of the alignment, so the size must be rounded up to find the next note.
const testing_bin::Note kBuildId{"GNU", 3, std::string("\x01\x02\x03\x04\x05", 5)};
// The explicit length keeps the terminating zero in the value; a string built from the literal
// alone would stop before it.
const testing_bin::Note kVersion{"FileVersion", 1, std::string("1.2.3.4\0", 8)};

// The first four flags choose 64-bit, big-endian, a section table and a segment table; the number
// after them is the note alignment. Either table is enough to find the note, and with neither the
// result is empty. The name must match exactly and the type must be 1. When several notes match,
// the first is used. The zero at the end of the value is optional.
INSTANTIATE_TEST_SUITE_P(
    Files, ElfVersionTest,
    ::testing::Values(
        ElfCase{"elf64_le", {true, false, true, true, 4, {kBuildId, kVersion}}, "1.2.3.4"},
        ElfCase{"elf32_be", {false, true, true, true, 4, {kBuildId, kVersion}}, "1.2.3.4"},
        ElfCase{"align8", {true, false, true, true, 8, {kBuildId, kVersion}}, "1.2.3.4"},
        ElfCase{"segments_only", {true, false, false, true, 4, {kVersion}}, "1.2.3.4"},
        ElfCase{"sections_only", {false, false, true, false, 4, {kVersion}}, "1.2.3.4"},
        ElfCase{"commas_kept",
                {true, false, true, true, 4, {{"FileVersion", 1, std::string("1, 2\0", 5)}}},
                "1, 2"},
        ElfCase{"no_terminator", {true, false, true, true, 4, {{"FileVersion", 1, "9.9"}}}, "9.9"},
        ElfCase{"first_note_wins",
                {true, false, true, true, 4, {kVersion, {"FileVersion", 1, "5.0"}}},
                "1.2.3.4"},
        ElfCase{"other_type", {true, false, true, true, 4, {{"FileVersion", 2, "5.0"}}}, ""},
        ElfCase{"other_name", {true, false, true, true, 4, {{"FileVersionX", 1, "5.0"}}}, ""},
        ElfCase{"no_note", {true, false, true, true, 4, {kBuildId}}, ""},
        ElfCase{"no_tables", {true, false, false, false, 4, {kVersion}}, ""}));

TEST(ElfVersionHostileTest, NoteSizesPastTheAreaAreRefused) {
  Bytes file = testing_bin::elf_file({true, false, true, true, 4, {kVersion}});
  // Counts back from the end of the file: 8 bytes of value, 12 for "FileVersion" with its zero,
  // and 12 for the header of three 32-bit words. This holds only while the version note is the
  // last thing in the built file.
  const std::size_t note_at = file.size() - 12 - 12 - 8;  // header, name, desc
  for (std::size_t field = 0; field < 2; ++field) {
    Bytes broken = file;
    // Field 0 is the name size and field 1 the value size. Offset 3 is the top byte of the
    // little-endian word, so a name size of 12 becomes 0x7F00000C, far beyond the end of the file.
    broken[note_at + field * 4 + 3] = 0x7F;  // a size near 2 GiB
    EXPECT_EQ(file_version_of_bytes(broken), "") << "field " << field;
  }
}

// --- Files on disk ---

TEST(FileVersionTest, ReadsTheBuiltLibrarysNote) {
  EXPECT_EQ(file_version_of_path(MEVHELP_LIBRARY_FILE), MEVHELP_EXPECTED_FILE_VERSION);
}

TEST(FileVersionTest, FilesOfOtherKindsOrMissingGiveNothing) {
  const testing_bin::TempFolder folder;
  const std::string pe =
      folder.write("app.exe", testing_bin::pe_file({{kEnglish}, {{u"040904b0", u"4.5"}}}));
  // The text begins with the two letters that open a PE file, so they alone must not be enough to
  // have it read as one.
  const std::string text_file = folder.write("plain.txt", {'M', 'Z', ' ', 'n', 'o'});

  EXPECT_EQ(file_version_of_path(pe), "4.5");
  EXPECT_EQ(file_version_of_path(text_file), "");
  EXPECT_EQ(file_version_of_path(folder.file("missing.exe")), "");
  EXPECT_EQ(file_version_of_path(folder.str()), "");
  EXPECT_EQ(file_version_of_path(""), "");
}

TEST(FileVersionTest, NamesOutsideAsciiAreReadAsUtf8) {
  const testing_bin::TempFolder folder;
  // The literal is split because the f of "fung" is a hex digit and would otherwise be read as
  // part of the escape before it.
  const std::string pe = folder.write(
      "pr\xc3\xbc"
      "fung-\xe7\x89\x88.exe",
      testing_bin::pe_file({{kEnglish}, {{u"040904b0", u"4.5"}}}));
  EXPECT_EQ(file_version_of_path(pe), "4.5");
}

}  // namespace
