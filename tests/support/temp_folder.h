// A fresh folder under the system's temporary folder, removed with everything in it when the
// TempFolder dies, and the file helpers that tests use in it.
//
//   const testing_files::TempFolder folder;
//   const std::string path = folder.write("app.exe", bytes);   // <tmp>/mevhelp-test-.../app.exe
//   testing_files::write_file(folder.path() / "note.txt", "text");
//   testing_files::read_file(folder.path() / "note.txt");      // "text"; nullopt when unreadable
#ifndef MEVHELP_TESTS_SUPPORT_TEMP_FOLDER_H_
#define MEVHELP_TESTS_SUPPORT_TEMP_FOLDER_H_

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace testing_files {

// A path as UTF-8 text, the form the library takes paths in on every system (on Windows the
// path's own string() is in the ANSI code page instead).
inline std::string utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The path that UTF-8 text names.
inline std::filesystem::path from_utf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    for (;;) {
      path_ = std::filesystem::temp_directory_path() /
              ("mevhelp-test-" + std::to_string(random()) + std::to_string(random()));
      if (std::filesystem::create_directory(path_)) break;
    }
    // Tests keep keys here.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder and the file `name` (UTF-8) in it, as UTF-8 paths.
  std::string str() const { return utf8(path_); }
  std::string file(const std::string& name) const { return utf8(path_ / from_utf8(name)); }

  // Writes `bytes` to the file `name` in the folder and gives its path.
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(path_ / from_utf8(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return file(name);
  }
  std::string write(const std::string& name, std::string_view bytes) const {
    std::ofstream(path_ / from_utf8(name), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file(name);
  }

 private:
  std::filesystem::path path_;
};

// The whole content of a file; nullopt when it cannot be read.
inline std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file's content with `bytes`.
inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every file and folder under `folder`, relative to it with "/" between levels (on every
// system), sorted, one a line.
inline std::string list_tree(const std::filesystem::path& folder) {
  std::set<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::u8string name = std::filesystem::relative(entry.path(), folder).generic_u8string();
    entries.emplace(name.begin(), name.end());
  }
  std::string listing;
  for (const std::string& entry : entries) listing += entry + "\n";
  return listing;
}

}  // namespace testing_files

// The binary-file suites know the folder by this name.
namespace testing_bin {
using testing_files::TempFolder;
}  // namespace testing_bin

#endif  // MEVHELP_TESTS_SUPPORT_TEMP_FOLDER_H_
