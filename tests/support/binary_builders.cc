/*
 * Builds small PE and ELF images in memory, byte by byte. A Writer appends numbers in a chosen
 * byte order, and its buffer is the result. Version blocks are built from the leaves up, since
 * each one states its own length; the finished resource then goes into a tree inside a one-section
 * PE file. The ELF builder likewise prepares its notes first, so that the headers can give their
 * size. Offsets are worked out before the bytes they point to are written, so the order of the
 * writes must match the order of the sums.
 */
#include "support/binary_builders.h"

namespace testing_bin {
namespace {

class Writer {
 public:
  explicit Writer(bool big_endian = false) : big_(big_endian) {}
  Bytes bytes;

  void u8(std::uint8_t v) { bytes.push_back(v); }
  void u16(std::uint16_t v) { put(v, 2); }
  void u32(std::uint32_t v) { put(v, 4); }
  void u64(std::uint64_t v) { put(v, 8); }
  void word(std::uint64_t v, bool wide) { put(v, wide ? 8 : 4); }
  void raw(const Bytes& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
  void text(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
  void utf16z(const std::u16string& s) {
    for (char16_t c : s) u16(c);
    u16(0);
  }
  // Alignment counts from the start of this buffer, not of the final file, so a part that is built
  // separately must itself be placed at an aligned offset. The alignment must not be zero.
  void pad_to(std::size_t alignment) {
    while (bytes.size() % alignment != 0) u8(0);
  }
  void zeros(std::size_t n) { bytes.insert(bytes.end(), n, 0); }
  void set32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }

 private:
  // For 0x1234 in two bytes the shifts are 0 and 8 in little-endian order, giving 34 12, and 8 and
  // 0 in big-endian order, giving 12 34.
  void put(std::uint64_t v, int size) {
    for (int i = 0; i < size; ++i) {
      const int shift = big_ ? 8 * (size - 1 - i) : 8 * i;
      u8(static_cast<std::uint8_t>(v >> shift));
    }
  }
  bool big_;
};

Bytes utf16z_bytes(const std::u16string& s) {
  Writer w;
  w.utf16z(s);
  return w.bytes;
}

}  // namespace

// The value length is the caller's to choose: text counts 16-bit units with the terminator, binary
// data counts bytes. For "Translation" with one pair, 6 bytes of header and 24 of key are padded
// to 32, and the value makes the length 36.
Bytes version_block(const std::u16string& key, std::uint16_t type, const Bytes& value,
                    std::uint16_t value_length, const std::vector<Bytes>& children) {
  Writer w;
  w.u16(0);  // wLength, set below
  w.u16(value_length);
  w.u16(type);
  w.utf16z(key);
  w.pad_to(4);
  w.raw(value);
  for (const Bytes& child : children) {
    // Padding goes before a child, never after the last one, so the length stored below is not
    // rounded up.
    w.pad_to(4);
    w.raw(child);
  }
  const std::size_t length = w.bytes.size();
  w.bytes[0] = static_cast<std::uint8_t>(length);
  w.bytes[1] = static_cast<std::uint8_t>(length >> 8);
  return w.bytes;
}

Bytes version_resource(const PeLayout& layout) {
  std::vector<Bytes> tables;
  for (const StringTable& t : layout.tables) {
    std::vector<Bytes> strings;
    // This string precedes FileVersion in every table, so a reader has to step over a block to
    // find it. The 6 counts five letters and the terminator.
    strings.push_back(version_block(u"CompanyName", 1, utf16z_bytes(u"Zolta"), 6, {}));
    if (t.has_file_version) {
      strings.push_back(version_block(u"FileVersion", 1, utf16z_bytes(t.file_version),
                                      static_cast<std::uint16_t>(t.file_version.size() + 1), {}));
    }
    tables.push_back(version_block(t.key, 1, {}, 0, strings));
  }
  std::vector<Bytes> root_children;
  root_children.push_back(version_block(u"StringFileInfo", 1, {}, 0, tables));
  if (layout.has_translation_table) {
    Writer pairs;
    for (const Translation& t : layout.translations) {
      pairs.u16(t.language);
      pairs.u16(t.code_page);
    }
    const Bytes var = version_block(u"Translation", 0, pairs.bytes,
                                    static_cast<std::uint16_t>(pairs.bytes.size()), {});
    root_children.push_back(version_block(u"VarFileInfo", 1, {}, 0, {var}));
  }
  Writer fixed;
  // 4 bytes and 48 zeros make up the 52 passed as the value length below.
  fixed.u32(0xFEEF04BD);
  fixed.zeros(48);
  return version_block(u"VS_VERSION_INFO", 0, fixed.bytes, 52, root_children);
}

Bytes pe_file(const PeLayout& layout) {
  return pe_file_with_resource(layout, version_resource(layout));
}

Bytes pe_file_with_resource(const PeLayout& layout, const Bytes& resource) {
  constexpr std::uint32_t kSectionAddress = 0x1000;
  constexpr std::uint32_t kSectionOffset = 0x200;
  constexpr std::uint32_t kSubdirectory = 0x80000000u;
  // The part before the directories takes 112 or 96 bytes, and 16 directories of 8 bytes add 128.
  const std::uint16_t optional_size = layout.pe32_plus ? 240 : 224;

  // The resource tree: type -> name -> language -> data entry -> resource, for the version
  // resource and then, when there are named entries, for the decoy they lead to; after them
  // the entry names, the decoy and, last, the version resource.
  PeLayout decoy_layout = layout;
  for (StringTable& t : decoy_layout.tables) t.file_version = u"decoy";
  const bool has_decoy = !layout.named_types.empty() || !layout.named_resources.empty();
  const Bytes decoy = has_decoy ? version_resource(decoy_layout) : Bytes();

  auto directory_size = [](std::size_t entries) {
    return static_cast<std::uint32_t>(16 + 8 * entries);
  };
  const std::uint32_t root_at = 0;
  // Without named entries the directories start at 0, 24 and 48, the data entry at 72, and the
  // resource at 88.
  const std::uint32_t names_at = root_at + directory_size(layout.named_types.size() + 1);
  const std::uint32_t languages_at = names_at + directory_size(layout.named_resources.size() + 1);
  const std::uint32_t data_entry_at = languages_at + directory_size(1);
  const std::uint32_t decoy_names_at = data_entry_at + 16;
  const std::uint32_t decoy_languages_at = decoy_names_at + directory_size(1);
  const std::uint32_t decoy_data_entry_at = decoy_languages_at + directory_size(1);
  std::uint32_t strings_at = has_decoy ? decoy_data_entry_at + 16 : decoy_names_at;

  // Each name is stored as its length in units followed by the units, without terminator.
  auto name_offsets = [&](const std::vector<std::u16string>& names) {
    std::vector<std::uint32_t> offsets;
    for (const std::u16string& name : names) {
      offsets.push_back(strings_at);
      strings_at += static_cast<std::uint32_t>(2 + 2 * name.size());
    }
    return offsets;
  };
  const std::vector<std::uint32_t> type_names = name_offsets(layout.named_types);
  const std::vector<std::uint32_t> resource_names = name_offsets(layout.named_resources);
  const std::uint32_t decoy_at = (strings_at + 3) & ~3u;
  const std::uint32_t resource_at = (decoy_at + static_cast<std::uint32_t>(decoy.size()) + 3) & ~3u;

  Writer tree;
  auto directory = [&](const std::vector<std::uint32_t>& names, std::uint32_t named_target,
                       std::uint32_t id, std::uint32_t id_target) {
    tree.u32(0);
    tree.u32(0);
    tree.u16(4);
    tree.u16(0);
    tree.u16(static_cast<std::uint16_t>(names.size()));  // named entries
    tree.u16(1);                                         // id entries
    for (std::uint32_t name : names) {
      // The high bit marks the entry as named here; in a target it marks another directory instead
      // of a data entry.
      tree.u32(kSubdirectory | name);
      tree.u32(named_target);
    }
    tree.u32(id);
    tree.u32(id_target);
  };
  auto data_entry = [&](std::uint32_t at, std::size_t size) {
    // Unlike the offsets in the directories, which count from the start of the section, this is an
    // address in the loaded image.
    tree.u32(kSectionAddress + at);
    tree.u32(static_cast<std::uint32_t>(size));
    tree.u32(0);
    tree.u32(0);
  };
  directory(type_names, kSubdirectory | decoy_names_at, layout.version_type ? 16 : 3,
            kSubdirectory | names_at);
  // Named resources sit one level below named types, so they lead straight to the decoy's language
  // directory.
  directory(resource_names, kSubdirectory | decoy_languages_at, 1, kSubdirectory | languages_at);
  directory({}, 0, 0x409, data_entry_at);
  data_entry(resource_at, resource.size());
  if (has_decoy) {
    directory({}, 0, 1, kSubdirectory | decoy_languages_at);
    directory({}, 0, 0x409, decoy_data_entry_at);
    data_entry(decoy_at, decoy.size());
  }
  for (const auto* names : {&layout.named_types, &layout.named_resources}) {
    for (const std::u16string& name : *names) {
      tree.u16(static_cast<std::uint16_t>(name.size()));
      for (char16_t c : name) tree.u16(c);
    }
  }
  // Must round exactly as decoy_at and resource_at did, or the data entries would point beside
  // their data.
  tree.pad_to(4);
  tree.raw(decoy);
  tree.pad_to(4);
  tree.raw(resource);

  Writer w;
  w.text("MZ");
  // Fills up to 0x3C, where the next field gives 0x40 as the position of the PE signature.
  w.zeros(0x3A);
  w.u32(0x40);
  w.text(std::string("PE\0\0", 4));
  w.u16(layout.pe32_plus ? 0x8664 : 0x14C);
  w.u16(1);  // sections
  w.u32(0);
  w.u32(0);
  w.u32(0);
  w.u16(optional_size);
  w.u16(0x2102);
  const std::size_t optional_at = w.bytes.size();
  w.u16(layout.pe32_plus ? 0x20B : 0x10B);
  w.zeros((layout.pe32_plus ? 108 : 92) - 2);
  w.u32(16);  // data directories
  for (int i = 0; i < 16; ++i) {
    // Without has_resource only this directory entry is cleared; the section still carries the
    // tree.
    const bool rsrc = i == 2 && layout.has_resource;
    w.u32(rsrc ? kSectionAddress : 0);
    w.u32(rsrc ? static_cast<std::uint32_t>(tree.bytes.size()) : 0);
  }
  (void)optional_at;
  w.text(".rsrc");
  w.zeros(3);
  w.u32(static_cast<std::uint32_t>(tree.bytes.size()));
  w.u32(kSectionAddress);
  w.u32(static_cast<std::uint32_t>(tree.bytes.size()));
  w.u32(kSectionOffset);
  w.zeros(16);
  // The headers end at byte 368 or 352, below the 512 where the section starts. Headers growing
  // past that would make this unsigned difference wrap.
  w.zeros(kSectionOffset - w.bytes.size());
  w.raw(tree.bytes);
  return w.bytes;
}

Bytes elf_file(const ElfLayout& layout) {
  const bool wide = layout.wide;
  const std::size_t header_size = wide ? 64 : 52;
  const std::size_t ph_size = wide ? 56 : 32;
  const std::size_t sh_size = wide ? 64 : 40;

  Writer notes(layout.big_endian);
  for (const Note& n : layout.notes) {
    // The name's size includes its NUL, but neither size includes the padding that follows.
    notes.u32(static_cast<std::uint32_t>(n.name.size() + 1));
    notes.u32(static_cast<std::uint32_t>(n.desc.size()));
    notes.u32(n.type);
    notes.text(n.name);
    notes.u8(0);
    notes.pad_to(layout.align);
    notes.text(n.desc);
    notes.pad_to(layout.align);
  }
  const std::uint64_t ph_at = header_size;
  const std::uint64_t sh_at = ph_at + ph_size;
  // This gives 248 in a 64-bit file and 164 in a 32-bit one.
  const std::uint64_t notes_at = sh_at + 2 * sh_size;

  Writer w(layout.big_endian);
  w.u8(0x7F);
  w.text("ELF");
  w.u8(wide ? 2 : 1);
  w.u8(layout.big_endian ? 2 : 1);
  w.u8(1);
  w.zeros(9);
  w.u16(3);   // shared object
  w.u16(62);  // machine
  w.u32(1);
  w.word(0, wide);                                 // entry
  // A table that is switched off gets offset and count zero, but its bytes are still written, so
  // the notes never move.
  w.word(layout.segment_table ? ph_at : 0, wide);  // program headers
  w.word(layout.section_table ? sh_at : 0, wide);  // section headers
  w.u32(0);                                        // flags
  w.u16(static_cast<std::uint16_t>(header_size));
  w.u16(static_cast<std::uint16_t>(ph_size));
  w.u16(layout.segment_table ? 1 : 0);
  w.u16(static_cast<std::uint16_t>(sh_size));
  w.u16(layout.section_table ? 2 : 0);
  w.u16(0);

  // One PT_NOTE segment over the notes.
  w.u32(4);
  // The flags come second in the 64-bit layout and next to last in the 32-bit one.
  if (wide) {
    w.u32(4);  // flags
    w.u64(notes_at);
    w.u64(notes_at);
    w.u64(notes_at);
    w.u64(notes.bytes.size());
    w.u64(notes.bytes.size());
    w.u64(layout.align);
  } else {
    w.u32(static_cast<std::uint32_t>(notes_at));
    w.u32(static_cast<std::uint32_t>(notes_at));
    w.u32(static_cast<std::uint32_t>(notes_at));
    w.u32(static_cast<std::uint32_t>(notes.bytes.size()));
    w.u32(static_cast<std::uint32_t>(notes.bytes.size()));
    w.u32(4);
    w.u32(layout.align);
  }
  // The null section, then an SHT_NOTE section over the notes.
  w.zeros(sh_size);
  w.u32(0);         // name
  w.u32(7);         // SHT_NOTE
  w.word(2, wide);  // flags: allocated
  w.word(notes_at, wide);
  w.word(notes_at, wide);
  w.word(notes.bytes.size(), wide);
  w.u32(0);
  w.u32(0);
  w.word(layout.align, wide);
  w.word(0, wide);
  w.raw(notes.bytes);
  return w.bytes;
}

}  // namespace testing_bin
