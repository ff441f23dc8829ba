/*
 * Finds the file to read, reads its version text and keeps it. A call tries the filled entry
 * first, then takes the mutex, has the chooser pick a path and the reader turn that into text;
 * only a non-empty text is stored. The chooser and reader are passed in, and process_version_cache
 * binds the real ones.
 */
#include "utils/version/version_cache.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "port/port.h"
#include "utils/version/file_version.h"

namespace mevhelp::utils {

VersionCache::VersionCache(FileChooser choose_file, VersionReader read_version)
    : choose_file_(std::move(choose_file)), read_version_(std::move(read_version)) {}

std::string VersionCache::get(bool host_program) {
  Entry& entry = entries_[host_program ? 1 : 0];
  if (entry.filled.load(std::memory_order_acquire)) return entry.text;

  std::lock_guard<std::mutex> lock(fill_mutex_);
  // Another caller may have filled the entry while this one waited for the mutex.
  if (entry.filled.load(std::memory_order_relaxed)) return entry.text;
  const std::string path = choose_file_(host_program);
  if (path.empty()) return {};
  std::string text = read_version_(path);
  std::replace(text.begin(), text.end(), ',', '.');
  if (text.empty()) return {};
  entry.text = text;
  // Set after the text: the release pairs with the acquire load above, so a reader without the
  // lock sees the whole text.
  entry.filled.store(true, std::memory_order_release);
  return text;
}

VersionCache& process_version_cache() {
  // The system's version services where it has them (Windows), else the library's own reader.
  static VersionCache cache(version_file_path, [](const std::string& path) {
    std::optional<std::string> text = port::system_file_version(path);
    return text ? *text : file_version_of_path(path);
  });
  return cache;
}

std::string library_file_beside(const std::string& program_path) {
  const std::size_t last = program_path.rfind(port::path_separator()[0]);
  if (last == std::string::npos) return {};
  return program_path.substr(0, last + 1) + port::library_file_name();
}

std::string version_file_path(bool host_program) {
  std::string program = port::host_program_path();
  if (host_program) return program;
  std::string beside = library_file_beside(program);
  if (!beside.empty() && port::path_exists(beside)) return beside;
  return port::loaded_library_path();
}

}  // namespace mevhelp::utils
