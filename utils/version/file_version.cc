/*
 * Picks the reader by the file's first four bytes: "MZ" leads to the PE reader and the ELF magic
 * to the ELF reader. Anything else, a file shorter than four bytes included, gives an empty text.
 * The byte and path forms wrap their input in a source first.
 */
#include "utils/version/file_version.h"

#include <array>

#include "utils/version/elf_version.h"
#include "utils/version/pe_version.h"

namespace mevhelp::utils {

std::string file_version(const ByteSource& file) {
  std::array<std::uint8_t, 4> magic = {};
  if (!file.read(0, magic.size(), magic.data())) return {};
  if (magic[0] == 'M' && magic[1] == 'Z') return pe_file_version(file);
  if (magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F') {
    return elf_file_version(file);
  }
  return {};
}

std::string file_version_of_bytes(std::span<const std::uint8_t> bytes) {
  return file_version(MemorySource(bytes));
}

std::string file_version_of_path(const std::string& path) {
  if (path.empty()) return {};
  return file_version(FileSource(path));
}

}  // namespace mevhelp::utils
