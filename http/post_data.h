// PostData: a session's kept copy of its request body.
//
// The copy is followed by one zero byte. The bytes may carry credentials, so they are
// overwritten with zeros whenever the copy is replaced, wiped or destroyed.
#ifndef MEVHELP_HTTP_POST_DATA_H_
#define MEVHELP_HTTP_POST_DATA_H_

#include <cstdint>
#include <memory>
#include <string_view>

class PostData {
 public:
  PostData() = default;
  PostData(const PostData&) = delete;
  PostData& operator=(const PostData&) = delete;
  ~PostData() { wipe(); }

  // Replaces the copy (wiping the former one) with `size` bytes of `data` (null only with
  // size 0) and the zero byte.
  void assign(const void* data, std::uint32_t size);
  // Overwrites the copy with zeros and drops it: data() is null and size() 0 afterwards.
  void wipe();

  // The copy, or null when there is none.
  unsigned char* data() const { return bytes_.get(); }
  // The byte count, the zero byte not counted.
  std::uint32_t size() const { return size_; }
  // The copy as text, the zero byte not included.
  std::string_view view() const {
    return {reinterpret_cast<const char*>(bytes_.get()), bytes_ ? size_ : 0};
  }

 private:
  std::unique_ptr<unsigned char[]> bytes_;
  std::uint32_t size_ = 0;
};

#endif  // MEVHELP_HTTP_POST_DATA_H_
