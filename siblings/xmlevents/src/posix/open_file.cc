/*
 * Passes the path's bytes unchanged to fopen, in binary mode.
 */
#include <cstdio>

#include "../reader.h"

namespace XMLEV {

std::FILE* open_document_file(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

}  // namespace XMLEV
