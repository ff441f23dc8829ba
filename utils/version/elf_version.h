// The FileVersion text that the build embeds in ELF files (see cmake/FileVersion.cmake):
// a note named "FileVersion", of type 1, whose description is the version text ending in NUL.
//
// The note is looked for in the note sections and, where a file has no section table, in its
// note segments; 32- and 64-bit files of either byte order are read. Every offset and length
// is checked: a truncated or malformed file, or one without the note, gives an empty text.
#ifndef MEVHELP_UTILS_ELF_VERSION_H_
#define MEVHELP_UTILS_ELF_VERSION_H_

#include <cstdint>
#include <string>

#include "utils/version/byte_source.h"

namespace mevhelp::utils {

inline constexpr char kFileVersionNoteName[] = "FileVersion";
inline constexpr std::uint32_t kFileVersionNoteType = 1;

std::string elf_file_version(const ByteSource& file);

}  // namespace mevhelp::utils

#endif  // MEVHELP_UTILS_ELF_VERSION_H_
