// Builders of small PE and ELF files for the version reader's tests and fuzz seeds.
#ifndef MEVHELP_TESTS_UTILS_TEXT_BINARY_BUILDERS_H_
#define MEVHELP_TESTS_UTILS_TEXT_BINARY_BUILDERS_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_bin {

using Bytes = std::vector<std::uint8_t>;

// --- PE files with a version resource ---

struct StringTable {
  std::u16string key;           // e.g. u"040904b0"
  std::u16string file_version;  // the FileVersion value
  bool has_file_version = true;
};

struct Translation {
  std::uint16_t language;
  std::uint16_t code_page;
};

struct PeLayout {
  std::vector<Translation> translations;
  std::vector<StringTable> tables;
  bool has_translation_table = true;
  bool has_resource = true;  // the resource data directory is set
  bool version_type = true;  // the resource tree holds RT_VERSION (else only RT_ICON)
  bool pe32_plus = false;
  // Named entries that the resource tree lists before its id entries, as PE files sort them:
  // named resource types in the root directory, and named resources beside the version
  // resource in the RT_VERSION directory. Each leads to a decoy version resource whose
  // FileVersion values are "decoy".
  std::vector<std::u16string> named_types = {};
  std::vector<std::u16string> named_resources = {};
};

// A VS_VERSIONINFO-style block: wLength, wValueLength, wType, key, value, children.
Bytes version_block(const std::u16string& key, std::uint16_t type, const Bytes& value,
                    std::uint16_t value_length, const std::vector<Bytes>& children);

// The version resource alone.
Bytes version_resource(const PeLayout& layout);

// A whole PE file whose resource section, the last thing in the file, holds `resource` as the
// last thing in it.
Bytes pe_file(const PeLayout& layout);
Bytes pe_file_with_resource(const PeLayout& layout, const Bytes& resource);

// --- ELF files with notes ---

struct Note {
  std::string name;  // written with its NUL
  std::uint32_t type;
  std::string desc;  // written as given
};

struct ElfLayout {
  bool wide = true;  // 64-bit
  bool big_endian = false;
  bool section_table = true;
  bool segment_table = true;
  std::uint32_t align = 4;
  std::vector<Note> notes;
};

// Header, program headers, section headers, then the notes, which end the file.
Bytes elf_file(const ElfLayout& layout);

}  // namespace testing_bin

#endif  // MEVHELP_TESTS_UTILS_TEXT_BINARY_BUILDERS_H_
