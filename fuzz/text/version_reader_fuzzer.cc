// The version readers on arbitrary bytes: as a whole file (PE or ELF, by its magic), as a PE
// file and an ELF file regardless of the magic, and as a bare version resource.
#include <cstddef>
#include <cstdint>
#include <span>

#include "utils/version/byte_source.h"
#include "utils/version/elf_version.h"
#include "utils/version/file_version.h"
#include "utils/version/pe_version.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const mevhelp::utils::MemorySource source(bytes);
  mevhelp::utils::file_version(source);
  mevhelp::utils::pe_file_version(source);
  mevhelp::utils::elf_file_version(source);
  mevhelp::utils::version_info_file_version(bytes);
  return 0;
}
