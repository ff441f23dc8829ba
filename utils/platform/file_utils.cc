#include "mevhelp/platform/file_utils.h"

#include <cstring>

#include "port/port.h"

namespace PlatformUtils {
namespace {

struct SplitPath {
  std::string folder;  // without the separator
  std::string name;
  bool root = false;  // the folder is the root: the path's only separator leads it
};

// The separator that splits a path: the platform's own, or the other one only in a path that
// holds none of the platform's ('\' before '/' on Windows, '/' before '\' on POSIX).
// A name right after a leading separator keeps that separator, the root, as its folder.
SplitPath split_path(const std::string& path) {
  const char native = mevhelp::port::path_separator()[0];
  const char other = native == '/' ? '\\' : '/';
  std::size_t last = path.rfind(native);
  if (last == std::string::npos) last = path.rfind(other);
  if (last == std::string::npos) return {std::string(), path};
  if (last == 0) return {path.substr(0, 1), path.substr(1), true};
  return {path.substr(0, last), path.substr(last + 1)};
}

}  // namespace

FileUtilsImpl::FileUtilsImpl() = default;
FileUtilsImpl::FileUtilsImpl(const FileUtilsImpl&) : FileUtils() {}
FileUtilsImpl& FileUtilsImpl::operator=(const FileUtilsImpl&) { return *this; }
FileUtilsImpl::~FileUtilsImpl() = default;

std::string FileUtilsImpl::getFileSeparator() { return mevhelp::port::path_separator(); }

std::string FileUtilsImpl::getFileName(const std::string& path) { return split_path(path).name; }

bool FileUtilsImpl::checkFileExists(const std::string& path) { return fileExistsOnDisk(path); }

bool FileUtilsImpl::fileExistsOnDisk(const std::string& path) {
  const std::string up_to_nul(path.c_str(), std::strlen(path.c_str()));
  return !up_to_nul.empty() && mevhelp::port::path_exists(up_to_nul);
}

std::string FileUtilsImpl::makeUniqueFileName(const std::string& folder,
                                              const std::string& fileName) {
  const std::string separator = getFileSeparator();
  // A separator at the end is dropped, and put back below: "C:\docs\" and "C:\docs" check
  // the same paths. A folder that is only the separator (the root) stays the root.
  std::string base_folder = folder;
  if (base_folder.size() > separator.size() && !separator.empty() &&
      base_folder.ends_with(separator)) {
    base_folder.resize(base_folder.size() - separator.size());
  }

  const std::size_t dot = fileName.rfind('.');
  const std::string base = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot);
  std::string prefix;
  if (base_folder == separator) {
    prefix = separator;
  } else if (!base_folder.empty()) {
    prefix = base_folder + separator;
  }

  std::string candidate = fileName;
  for (unsigned long long n = 1; fileExistsOnDisk(prefix + candidate); ++n) {
    candidate = base;
    candidate += '(';
    candidate += std::to_string(n);
    candidate += ')';
    candidate += extension;
  }
  return candidate;
}

std::string FileUtilsImpl::makeUniqueFileName(const std::string& path) {
  SplitPath parts = split_path(path);
  const std::string name = makeUniqueFileName(parts.folder, parts.name);
  if (!parts.folder.empty() && !parts.root) parts.folder += getFileSeparator();
  return parts.folder + name;
}

}  // namespace PlatformUtils
