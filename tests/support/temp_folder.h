// A fresh folder under the system's temporary folder, removed with everything in it.
#ifndef MEVHELP_TESTS_UTILS_TEXT_TEMP_FOLDER_H_
#define MEVHELP_TESTS_UTILS_TEXT_TEMP_FOLDER_H_

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace testing_bin {

class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    for (;;) {
      path_ = std::filesystem::temp_directory_path() /
              ("mevhelp_text_" + std::to_string(random()) + std::to_string(random()));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string str() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

  // Writes `bytes` to the file `name` in the folder and gives its path.
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::string target = file(name);
    std::ofstream(target, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return target;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_bin

#endif  // MEVHELP_TESTS_UTILS_TEXT_TEMP_FOLDER_H_
