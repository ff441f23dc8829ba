/*
 * Reads ranges of bytes from memory or from a file through one interface. Each read first tests
 * its range against the source's size; the vector form then hands over to the concrete source.
 */
#include "utils/version/byte_source.h"

#include <cstring>

#include "port/port.h"

namespace mevhelp::utils {

bool ByteSource::read(std::uint64_t offset, std::size_t count,
                      std::vector<std::uint8_t>* out) const {
  if (!in_range(offset, count)) return false;
  // Sizing comes after the range check, so a huge count is refused before memory is allocated for
  // it.
  out->resize(count);
  return count == 0 || read(offset, count, out->data());
}

bool MemorySource::read(std::uint64_t offset, std::size_t count, std::uint8_t* out) const {
  if (!in_range(offset, count)) return false;
  if (count != 0) std::memcpy(out, bytes_.data() + offset, count);
  return true;
}

FileSource::FileSource(const std::string& path) : file_(port::open_for_reading(path)) {
  if (!file_) return;
  file_.seekg(0, std::ios::end);
  const std::streamoff end = file_.tellg();
  if (end > 0) size_ = static_cast<std::uint64_t>(end);
}

bool FileSource::read(std::uint64_t offset, std::size_t count, std::uint8_t* out) const {
  if (!in_range(offset, count)) return false;
  if (count == 0) return true;
  // An earlier read that came up short leaves failure flags set, and with them the seek and read
  // would do nothing.
  file_.clear();
  file_.seekg(static_cast<std::streamoff>(offset));
  file_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
  return file_.gcount() == static_cast<std::streamsize>(count);
}

}  // namespace mevhelp::utils
