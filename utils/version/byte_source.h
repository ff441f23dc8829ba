// Bounded random access to the bytes of a file or of a memory block, for the readers of
// outside binaries: every read names its range, and a range that is not wholly inside the
// source is refused instead of read.
#ifndef MEVHELP_UTILS_BYTE_SOURCE_H_
#define MEVHELP_UTILS_BYTE_SOURCE_H_

#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace mevhelp::utils {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  virtual std::uint64_t size() const = 0;

  // Copies the `count` bytes at `offset` into `out`. False, with `out` unspecified, when the
  // range does not lie wholly inside the source or cannot be read.
  virtual bool read(std::uint64_t offset, std::size_t count, std::uint8_t* out) const = 0;

  // The same into a vector sized to `count`.
  bool read(std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>* out) const;

 protected:
  bool in_range(std::uint64_t offset, std::size_t count) const {
    return offset <= size() && count <= size() - offset;
  }
};

// A block of memory that outlives the source.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  bool read(std::uint64_t offset, std::size_t count, std::uint8_t* out) const override;
  using ByteSource::read;

 private:
  std::span<const std::uint8_t> bytes_;
};

// A file opened for reading; an unreadable file is an empty source.
class FileSource : public ByteSource {
 public:
  explicit FileSource(const std::string& path);
  std::uint64_t size() const override { return size_; }
  bool read(std::uint64_t offset, std::size_t count, std::uint8_t* out) const override;
  using ByteSource::read;

 private:
  mutable std::ifstream file_;
  std::uint64_t size_ = 0;
};

// Unsigned integers stored in little- or big-endian order at `p`.
inline std::uint16_t load16(const std::uint8_t* p, bool big_endian) {
  return big_endian ? static_cast<std::uint16_t>(p[0] << 8 | p[1])
                    : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
}
inline std::uint32_t load32(const std::uint8_t* p, bool big_endian) {
  const std::uint32_t hi = load16(p + (big_endian ? 0 : 2), big_endian);
  const std::uint32_t lo = load16(p + (big_endian ? 2 : 0), big_endian);
  return hi << 16 | lo;
}
inline std::uint64_t load64(const std::uint8_t* p, bool big_endian) {
  const std::uint64_t hi = load32(p + (big_endian ? 0 : 4), big_endian);
  const std::uint64_t lo = load32(p + (big_endian ? 4 : 0), big_endian);
  return hi << 32 | lo;
}

}  // namespace mevhelp::utils

#endif  // MEVHELP_UTILS_BYTE_SOURCE_H_
