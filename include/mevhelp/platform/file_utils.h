// File names: the name part of a path, the path separator, whether a path exists, and a name
// made unique in a folder by numbering it "name(1).ext", "name(2).ext", ...
//
// Paths are UTF-8. The separator is the platform's ("/" on POSIX, "\" on Windows); splitting a
// path also accepts the other one, but only in a path that holds no native separator, so on
// Windows "a\b/c" has the name "b/c" and on POSIX "a/b\c" has the name "b\c".
//
//   PlatformUtils::FileUtilsImpl impl;
//   PlatformUtils::FileUtils& files = impl;
//   files.getFileName("/home/ann/report.txt");                 // "report.txt"
//   files.makeUniqueFileName("/home/ann", "report.txt");       // "report(1).txt" if taken
//
// Uniqueness holds only at the moment of the check: nothing reserves the name.
#ifndef MEVHELP_PLATFORM_FILE_UTILS_H_
#define MEVHELP_PLATFORM_FILE_UTILS_H_

#include <string>

#include "mevhelp/export.h"

namespace PlatformUtils {

// The interface. No data and no virtual destructor: objects are destroyed through their
// concrete type, so the destructor is protected and `delete` through a FileUtils* does not
// compile. The order of the operations is the order of the interface's slots.
class MEVHELP_API FileUtils {
 public:
  // A file name (without folder) that does not yet exist in `folder`: `fileName` itself, or
  // its base with "(n)" before the extension (the part from the last '.'), for the smallest
  // n = 1, 2, ... that is free. A separator at the end of `folder` is ignored.
  virtual std::string makeUniqueFileName(const std::string& folder,
                                         const std::string& fileName) = 0;
  // `path` with its file-name part replaced by the unique name of the form above.
  virtual std::string makeUniqueFileName(const std::string& path) = 0;
  // True when `path` names an existing file or folder.
  virtual bool checkFileExists(const std::string& path) = 0;
  // The platform's one-character path separator.
  virtual std::string getFileSeparator() = 0;
  // The part of `path` after its last separator; the whole `path` when it has none.
  virtual std::string getFileName(const std::string& path) = 0;

 protected:
  FileUtils() = default;
  FileUtils(const FileUtils&) = default;
  FileUtils& operator=(const FileUtils&) = default;
  ~FileUtils() = default;
};

// The platform's implementation. The operations that need the separator or the existence test
// call getFileSeparator and fileExistsOnDisk through their slots, so a derived class may change
// either one.
class MEVHELP_API FileUtilsImpl : public FileUtils {
 public:
  FileUtilsImpl();
  FileUtilsImpl(const FileUtilsImpl& other);
  FileUtilsImpl& operator=(const FileUtilsImpl& other);

  std::string makeUniqueFileName(const std::string& folder, const std::string& fileName) override;
  std::string makeUniqueFileName(const std::string& path) override;
  bool checkFileExists(const std::string& path) override;
  std::string getFileSeparator() override;
  std::string getFileName(const std::string& path) override;

 private:
  // True when the platform's file status query succeeds on `path` (up to its first NUL);
  // a path that cannot be queried counts as not existing.
  virtual bool fileExistsOnDisk(const std::string& path);

 public:
  // Virtual, so that a class derived from this one is destroyed whole through a
  // FileUtilsImpl*; declared last, so that the six operations above keep their slots.
  virtual ~FileUtilsImpl();
};

}  // namespace PlatformUtils

#endif  // MEVHELP_PLATFORM_FILE_UTILS_H_
