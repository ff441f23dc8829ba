/*
 * Finds the FileVersion note in an ELF file and returns its text. The header gives the word size
 * and byte order on which the later reads depend, so `open` must succeed before the other methods
 * are used. It also fills two table layouts, with which one routine lists note areas from sections
 * or from program headers. The areas are then searched in turn until one yields a version.
 */
#include "utils/version/elf_version.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace mevhelp::utils {
namespace {

constexpr std::uint32_t kSectionNote = 7;  // SHT_NOTE
constexpr std::uint32_t kSegmentNote = 4;  // PT_NOTE
// Notes are small; these bound the work that a hostile file can ask for.
constexpr std::uint64_t kMaxNoteArea = std::uint64_t{1} << 20;
// Shared by the areas of one file: many entries may point to the same bytes, and with the limit
// per area alone 4096 entries could ask for 4 GiB.
constexpr std::uint64_t kMaxTotalNoteBytes = std::uint64_t{4} << 20;
constexpr std::size_t kMaxTableEntries = 4096;

struct NoteArea {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t align = 4;
};

// The fields of a header table (sections or program headers) that locate note areas.
struct TableLayout {
  std::uint64_t offset = 0;
  std::size_t entry_size = 0;
  std::size_t count = 0;
  std::size_t needed = 0;  // the bytes of an entry that are read
  std::uint32_t note_type = 0;
  // Offsets within an entry of the type, file offset, size and alignment fields.
  std::size_t type_at = 0, offset_at = 0, size_at = 0, align_at = 0;
};

class ElfFile {
 public:
  explicit ElfFile(const ByteSource& file) : file_(file) {}

  bool open();
  std::vector<NoteArea> note_areas(const TableLayout& table) const;
  std::optional<std::string> find_version(const NoteArea& area, std::uint64_t* budget) const;

  TableLayout sections, segments;

 private:
  std::uint64_t word(const std::uint8_t* p) const {
    return wide_ ? load64(p, big_) : load32(p, big_);
  }

  const ByteSource& file_;
  bool wide_ = false;  // 64-bit
  bool big_ = false;   // big-endian
};

bool ElfFile::open() {
  std::array<std::uint8_t, 64> h{};
  // 52 bytes is the whole 32-bit header. The 64 bytes of the 64-bit one are read once the class
  // byte is known, so that a tiny 32-bit file is not refused.
  if (!file_.read(0, 52, h.data())) return false;
  if (h[0] != 0x7F || h[1] != 'E' || h[2] != 'L' || h[3] != 'F') return false;
  if ((h[4] != 1 && h[4] != 2) || (h[5] != 1 && h[5] != 2)) return false;
  wide_ = h[4] == 2;
  big_ = h[5] == 2;
  if (wide_ && !file_.read(0, 64, h.data())) return false;

  // Header offsets shift with the word size: the program header offset is at 24 + 8 = 32 in a
  // 64-bit file and at 24 + 4 = 28 in a 32-bit one.
  const std::size_t w = wide_ ? 8 : 4;
  // e_phoff and e_shoff follow e_entry; the 16-bit sizes and counts follow e_flags and e_ehsize.
  const std::size_t phoff_at = 24 + w, shoff_at = 24 + 2 * w, counts_at = 24 + 3 * w + 4 + 2;
  segments.offset = word(&h[phoff_at]);
  segments.entry_size = load16(&h[counts_at], big_);
  segments.count = load16(&h[counts_at + 2], big_);
  sections.offset = word(&h[shoff_at]);
  sections.entry_size = load16(&h[counts_at + 4], big_);
  sections.count = load16(&h[counts_at + 6], big_);

  sections.note_type = kSectionNote;
  sections.type_at = 4;
  sections.offset_at = wide_ ? 24 : 16;
  sections.size_at = wide_ ? 32 : 20;
  sections.align_at = wide_ ? 48 : 32;
  sections.needed = sections.align_at + w;

  segments.note_type = kSegmentNote;
  segments.type_at = 0;
  segments.offset_at = wide_ ? 8 : 4;
  segments.size_at = wide_ ? 32 : 16;
  segments.align_at = wide_ ? 48 : 28;
  segments.needed = segments.align_at + w;
  return true;
}

std::vector<NoteArea> ElfFile::note_areas(const TableLayout& t) const {
  std::vector<NoteArea> areas;
  // Fields read from an entry shorter than `needed` would run past it. With at most 4096 entries
  // of at most 256 bytes, the table stays within 1 MiB.
  if (t.offset == 0 || t.entry_size < t.needed || t.entry_size > 256) return areas;
  const std::size_t count = std::min(t.count, kMaxTableEntries);
  std::vector<std::uint8_t> table;
  if (!file_.read(t.offset, count * t.entry_size, &table)) return areas;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* e = &table[i * t.entry_size];
    if (load32(e + t.type_at, big_) != t.note_type) continue;
    NoteArea area{word(e + t.offset_at), word(e + t.size_at), word(e + t.align_at)};
    // Any alignment other than 8, 0 included, becomes 4, which also keeps the padding's divisor
    // from being zero.
    area.align = area.align == 8 ? 8 : 4;
    areas.push_back(area);
  }
  return areas;
}

std::optional<std::string> ElfFile::find_version(const NoteArea& area,
                                                 std::uint64_t* budget) const {
  // A larger area is cut, not refused, and is charged even if its read fails. Once the budget is
  // spent this is 0 and the area is skipped.
  const std::uint64_t size = std::min({area.size, kMaxNoteArea, *budget});
  *budget -= size;
  std::vector<std::uint8_t> notes;
  if (size < 12 || !file_.read(area.offset, static_cast<std::size_t>(size), &notes)) {
    return std::nullopt;
  }
  const std::uint64_t a = area.align;
  // Each note starts at a multiple of the area's alignment; its description and the next note
  // start at the next multiple after what precedes them.
  auto padded = [a](std::uint64_t n) { return (n + a - 1) / a * a; };
  std::uint64_t at = 0;
  while (at <= notes.size() && notes.size() - at >= 12) {
    const std::uint64_t name_size = load32(&notes[at], big_);
    const std::uint64_t desc_size = load32(&notes[at + 4], big_);
    const std::uint32_t type = load32(&notes[at + 8], big_);
    const std::uint64_t name_at = at + 12;
    // A 12-byte name at 12 ends at 24, a multiple of both 4 and 8; an 8-byte description then puts
    // the next note at 32.
    const std::uint64_t desc_at = padded(name_at + name_size);
    // This bounds the name too, as it ends at or before `desc_at`. The first test keeps the
    // subtraction from wrapping.
    if (desc_at > notes.size() || desc_size > notes.size() - desc_at) return std::nullopt;
    std::string_view name(reinterpret_cast<const char*>(&notes[name_at]), name_size);
    if (!name.empty() && name.back() == '\0') name.remove_suffix(1);
    if (type == kFileVersionNoteType && name == kFileVersionNoteName) {
      const char* desc = reinterpret_cast<const char*>(&notes[desc_at]);
      return std::string(desc, std::find(desc, desc + desc_size, '\0'));
    }
    at = padded(desc_at + desc_size);
  }
  return std::nullopt;
}

}  // namespace

std::string elf_file_version(const ByteSource& file) {
  ElfFile elf(file);
  if (!elf.open()) return {};
  std::uint64_t budget = kMaxTotalNoteBytes;
  std::vector<NoteArea> areas = elf.note_areas(elf.sections);
  // Segments are tried only when no note section was listed; a file whose note sections lack this
  // note gives an empty text.
  if (areas.empty()) areas = elf.note_areas(elf.segments);
  for (const NoteArea& area : areas) {
    if (auto version = elf.find_version(area, &budget)) return *version;
  }
  return {};
}

}  // namespace mevhelp::utils
