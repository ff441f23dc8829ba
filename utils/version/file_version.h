// The FileVersion text of a file on disk or of a file's bytes, whichever kind the file is:
// a PE file's version resource or an ELF file's FileVersion note (see pe_version.h and
// elf_version.h). The text is returned as the file holds it; empty when none can be read.
#ifndef MEVHELP_UTILS_FILE_VERSION_H_
#define MEVHELP_UTILS_FILE_VERSION_H_

#include <cstdint>
#include <span>
#include <string>

#include "utils/version/byte_source.h"

namespace mevhelp::utils {

std::string file_version(const ByteSource& file);
std::string file_version_of_bytes(std::span<const std::uint8_t> bytes);
std::string file_version_of_path(const std::string& path);

}  // namespace mevhelp::utils

#endif  // MEVHELP_UTILS_FILE_VERSION_H_
