// The process-wide cache behind LumGetVersion: one version text for the library's file and one
// for the host program's file.
//
// An entry is filled at most once, by the first call that reads a non-empty text, and never
// changes after that; while it is empty every call looks again. Concurrent first calls are
// serialised, so a file is read by one caller at a time; once filled, an entry is read without
// a lock.
#ifndef MEVHELP_UTILS_VERSION_CACHE_H_
#define MEVHELP_UTILS_VERSION_CACHE_H_

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace mevhelp::utils {

class VersionCache {
 public:
  // `choose_file(host_program)` gives the path of the file to read (empty: none);
  // `read_version(path)` gives its FileVersion text as stored (empty: none).
  using FileChooser = std::function<std::string(bool host_program)>;
  using VersionReader = std::function<std::string(const std::string& path)>;

  VersionCache(FileChooser choose_file, VersionReader read_version);
  VersionCache(const VersionCache&) = delete;
  VersionCache& operator=(const VersionCache&) = delete;

  // The entry's text, with every ',' turned into '.'; empty when it could not be read.
  std::string get(bool host_program);

 private:
  struct Entry {
    std::atomic<bool> filled{false};
    std::string text;  // written once, before `filled` is set
  };

  FileChooser choose_file_;
  VersionReader read_version_;
  std::mutex fill_mutex_;
  Entry entries_[2];  // 0: the library's file, 1: the host program's file
};

// The cache that LumGetVersion uses, created on first use.
VersionCache& process_version_cache();

// The file whose version LumGetVersion reports: the host program's own file, or the
// library's file beside it (see library_file_beside), or, when there is none, the file the
// library was loaded from.
std::string version_file_path(bool host_program);

// The library's file name in the folder of `program_path`: the path up to and including its
// last separator, followed by the library's file name. Empty when the path has no separator.
std::string library_file_beside(const std::string& program_path);

}  // namespace mevhelp::utils

#endif  // MEVHELP_UTILS_VERSION_CACHE_H_
