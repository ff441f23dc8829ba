#include "utils/version/pe_version.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "utils/text/utf16.h"

namespace mevhelp::utils {
namespace {

constexpr std::uint32_t kResourceTypeVersion = 16;  // RT_VERSION
constexpr std::uint32_t kVersionInfoId = 1;         // VS_VERSION_INFO
constexpr std::uint32_t kSubdirectoryBit = 0x80000000u;
constexpr std::size_t kDataDirectorySize = 8;     // address and size
constexpr std::size_t kMaxResourceSize = 0xFFFF;  // a VS_VERSIONINFO length is 16 bits
// A hostile translation table could repeat one long value thousands of times.
constexpr std::size_t kMaxTextSize = 0x10000;

std::uint16_t le16(const std::uint8_t* p) { return load16(p, false); }
std::uint32_t le32(const std::uint8_t* p) { return load32(p, false); }

// --- The PE image: headers, sections and the resource tree ---

struct Section {
  std::uint32_t address = 0;    // where it is mapped (relative to the image base)
  std::uint32_t file_size = 0;  // bytes stored in the file
  std::uint32_t file_offset = 0;
};

class PeImage {
 public:
  explicit PeImage(const ByteSource& file) : file_(file) {}

  // Reads the headers and the section table; false when they are not those of a PE file.
  bool open();

  // The version resource's bytes; empty when there is none or it cannot be read.
  std::vector<std::uint8_t> version_resource() const;

 private:
  // Reads `count` bytes at the image address `address`, which must lie inside the file data
  // of one section.
  bool read_at_address(std::uint64_t address, std::size_t count, std::uint8_t* out) const;
  // The offset field of an entry of the resource directory at `dir` (relative to the resource
  // tree): the entry with id `id`, or the first entry when `id` is empty or absent.
  std::optional<std::uint32_t> find_entry(std::uint32_t dir, std::optional<std::uint32_t> id,
                                          bool first_if_absent) const;

  const ByteSource& file_;
  std::vector<Section> sections_;
  std::uint32_t resource_address_ = 0;
};

bool PeImage::open() {
  std::array<std::uint8_t, 64> dos = {};
  if (!file_.read(0, dos.size(), dos.data()) || dos[0] != 'M' || dos[1] != 'Z') return false;
  const std::uint64_t pe = le32(&dos[0x3C]);
  std::array<std::uint8_t, 24> coff = {};
  if (!file_.read(pe, coff.size(), coff.data())) return false;
  if (coff[0] != 'P' || coff[1] != 'E' || coff[2] != 0 || coff[3] != 0) return false;
  const std::uint16_t section_count = le16(&coff[6]);
  const std::uint16_t optional_size = le16(&coff[20]);

  std::vector<std::uint8_t> optional;
  if (!file_.read(pe + coff.size(), optional_size, &optional) || optional.size() < 2) {
    return false;
  }
  std::size_t count_at = 0;
  switch (le16(optional.data())) {
    case 0x10B:
      count_at = 92;
      break;  // PE32
    case 0x20B:
      count_at = 108;
      break;  // PE32+
    default:
      return false;
  }
  const std::size_t directories_at = count_at + 4;
  const std::size_t resource_at = directories_at + 2 * kDataDirectorySize;  // the third one
  if (optional.size() < resource_at + kDataDirectorySize || le32(&optional[count_at]) < 3)
    return false;
  resource_address_ = le32(&optional[resource_at]);
  if (resource_address_ == 0 || le32(&optional[resource_at + 4]) == 0) return false;

  std::vector<std::uint8_t> table;
  if (!file_.read(pe + coff.size() + optional_size, std::size_t{section_count} * 40, &table)) {
    return false;
  }
  sections_.resize(section_count);
  for (std::size_t i = 0; i < section_count; ++i) {
    const std::uint8_t* s = &table[i * 40];
    sections_[i].address = le32(s + 12);
    sections_[i].file_size = le32(s + 16);
    sections_[i].file_offset = le32(s + 20);
  }
  return true;
}

bool PeImage::read_at_address(std::uint64_t address, std::size_t count, std::uint8_t* out) const {
  for (const Section& s : sections_) {
    if (address < s.address) continue;
    const std::uint64_t into = address - s.address;
    if (into >= s.file_size || count > s.file_size - into) continue;
    return file_.read(std::uint64_t{s.file_offset} + into, count, out);
  }
  return false;
}

std::optional<std::uint32_t> PeImage::find_entry(std::uint32_t dir, std::optional<std::uint32_t> id,
                                                 bool first_if_absent) const {
  std::array<std::uint8_t, 16> header = {};
  if (!read_at_address(std::uint64_t{resource_address_} + dir, header.size(), header.data())) {
    return std::nullopt;
  }
  const std::size_t count = std::size_t{le16(&header[12])} + le16(&header[14]);
  std::vector<std::uint8_t> entries(count * 8);
  if (count == 0 || !read_at_address(std::uint64_t{resource_address_} + dir + 16, entries.size(),
                                     entries.data())) {
    return std::nullopt;
  }
  std::optional<std::uint32_t> first;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t name = le32(&entries[i * 8]);
    const std::uint32_t offset = le32(&entries[i * 8 + 4]);
    if (!first) first = offset;
    if (id && (name & kSubdirectoryBit) == 0 && name == *id) return offset;
  }
  if (!id || first_if_absent) return first;
  return std::nullopt;
}

std::vector<std::uint8_t> PeImage::version_resource() const {
  // Three levels: resource type, resource name, language; then the data entry.
  const auto by_type = find_entry(0, kResourceTypeVersion, false);
  if (!by_type || (*by_type & kSubdirectoryBit) == 0) return {};
  const auto by_name = find_entry(*by_type & ~kSubdirectoryBit, kVersionInfoId, true);
  if (!by_name || (*by_name & kSubdirectoryBit) == 0) return {};
  const auto by_language = find_entry(*by_name & ~kSubdirectoryBit, std::nullopt, true);
  if (!by_language || (*by_language & kSubdirectoryBit) != 0) return {};

  std::array<std::uint8_t, 16> data_entry = {};
  if (!read_at_address(std::uint64_t{resource_address_} + *by_language, data_entry.size(),
                       data_entry.data())) {
    return {};
  }
  const std::uint32_t address = le32(data_entry.data());
  const std::size_t size = std::min<std::size_t>(le32(&data_entry[4]), kMaxResourceSize);
  std::vector<std::uint8_t> resource(size);
  if (size == 0 || !read_at_address(address, size, resource.data())) return {};
  return resource;
}

// --- The VS_VERSIONINFO tree ---

// One block: wLength, wValueLength, wType, a NUL-terminated UTF-16 key, its value and its
// children, each part aligned to four bytes from the start of the resource.
struct Block {
  std::u16string key;
  std::size_t value_begin = 0;
  std::size_t value_bytes = 0;  // as declared, cut to the block
  std::size_t children_begin = 0;
  std::size_t end = 0;
};

std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// The block at `at`, which must end by `limit`; an overlong block is cut to `limit`.
std::optional<Block> parse_block(std::span<const std::uint8_t> r, std::size_t at,
                                 std::size_t limit) {
  if (at > limit || limit - at < 6) return std::nullopt;
  const std::size_t length = le16(&r[at]);
  if (length < 6) return std::nullopt;
  Block b;
  b.end = std::min(limit, at + length);
  std::size_t p = at + 6;
  for (; p + 2 <= b.end; p += 2) {
    const char16_t unit = le16(&r[p]);
    if (unit == 0) break;
    b.key += unit;
  }
  p += 2;  // the key's terminator
  b.value_begin = std::min(align4(p), b.end);
  const std::size_t declared = std::size_t{le16(&r[at + 2])} * (le16(&r[at + 4]) == 1 ? 2 : 1);
  b.value_bytes = std::min(declared, b.end - b.value_begin);
  b.children_begin = std::min(align4(b.value_begin + b.value_bytes), b.end);
  return b;
}

bool key_is(const std::u16string& key, std::u16string_view wanted) {
  if (key.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    auto lower = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; };
    if (lower(key[i]) != lower(wanted[i])) return false;
  }
  return true;
}

template <typename Visit>
void for_each_child(std::span<const std::uint8_t> r, const Block& parent, Visit visit) {
  std::size_t at = parent.children_begin;
  while (at < parent.end) {
    const auto child = parse_block(r, at, parent.end);
    if (!child) return;
    if (!visit(*child)) return;
    at = align4(child->end);
  }
}

std::optional<Block> find_child(std::span<const std::uint8_t> r, const Block& parent,
                                std::u16string_view key) {
  std::optional<Block> found;
  for_each_child(r, parent, [&](const Block& child) {
    if (key_is(child.key, key)) found = child;
    return !found;
  });
  return found;
}

// A text value: the units from the value's start up to a NUL or the end of the block.
std::u16string text_value(std::span<const std::uint8_t> r, const Block& b) {
  std::u16string text;
  for (std::size_t p = b.value_begin; p + 2 <= b.end; p += 2) {
    const char16_t unit = le16(&r[p]);
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

std::u16string lowered(std::u16string key) {
  for (char16_t& c : key) {
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  }
  return key;
}

std::u16string translation_key(std::uint16_t language, std::uint16_t code_page) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  std::u16string key;
  for (std::uint16_t v : {language, code_page}) {
    for (int shift = 12; shift >= 0; shift -= 4) key += kHex[(v >> shift) & 0xF];
  }
  return key;
}

}  // namespace

std::string version_info_file_version(std::span<const std::uint8_t> resource) {
  const auto root = parse_block(resource, 0, resource.size());
  if (!root) return {};
  const auto var_info = find_child(resource, *root, u"VarFileInfo");
  if (!var_info) return {};
  const auto translation = find_child(resource, *var_info, u"Translation");
  if (!translation || translation->value_bytes < 4) return {};

  // The FileVersion of each string table, by its key in lower case; the first table wins.
  std::map<std::u16string, std::u16string> versions;
  if (const auto strings = find_child(resource, *root, u"StringFileInfo")) {
    for_each_child(resource, *strings, [&](const Block& table) {
      if (const auto value = find_child(resource, table, u"FileVersion")) {
        versions.emplace(lowered(table.key), text_value(resource, *value));
      }
      return true;
    });
  }

  std::string text;
  const std::size_t pairs = translation->value_bytes / 4;
  for (std::size_t i = 0; i < pairs && text.size() < kMaxTextSize; ++i) {
    const std::uint8_t* pair = &resource[translation->value_begin + i * 4];
    const auto found = versions.find(translation_key(le16(pair), le16(pair + 2)));
    if (found != versions.end()) text += utf8_from_utf16(found->second);
  }
  return text;
}

std::string pe_file_version(const ByteSource& file) {
  PeImage image(file);
  if (!image.open()) return {};
  const std::vector<std::uint8_t> resource = image.version_resource();
  return version_info_file_version(resource);
}

}  // namespace mevhelp::utils
