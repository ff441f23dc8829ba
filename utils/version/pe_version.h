// The FileVersion text of a PE file's version resource (VS_VERSIONINFO), read from the file's
// bytes on any platform, as the Windows version services would give it.
//
// For each (language, code page) pair of "\VarFileInfo\Translation", in table order, the
// value "\StringFileInfo\<llllcccc>\FileVersion" (keys compared ignoring ASCII case), converted
// to UTF-8; the non-empty values are concatenated without separator. ',' is left as it stands.
//
// Every offset and length of the file is checked: a truncated or malformed file, or one
// without a version resource, translation table or FileVersion value, gives an empty text.
#ifndef MEVHELP_UTILS_PE_VERSION_H_
#define MEVHELP_UTILS_PE_VERSION_H_

#include <cstdint>
#include <span>
#include <string>

#include "utils/version/byte_source.h"

namespace mevhelp::utils {

// The text from a whole PE file.
std::string pe_file_version(const ByteSource& file);

// The text from a version resource alone (the VS_VERSIONINFO block and what follows it).
std::string version_info_file_version(std::span<const std::uint8_t> resource);

}  // namespace mevhelp::utils

#endif  // MEVHELP_UTILS_PE_VERSION_H_
