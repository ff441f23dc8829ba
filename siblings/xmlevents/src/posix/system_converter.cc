// The POSIX system converter: iconv, to UTF-32LE.
#include "../system_converter.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>

namespace XMLEV {
namespace {

class IconvConverter final : public SystemConverter {
 public:
  explicit IconvConverter(iconv_t cd) : cd_(cd) {}
  ~IconvConverter() override { iconv_close(cd_); }

  Result decode(std::string_view bytes, char32_t& c) override {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // the initial state
    char* in = const_cast<char*>(bytes.data());      // iconv's signature; it is only read
    std::size_t in_left = bytes.size();
    unsigned char out[8];
    char* to = reinterpret_cast<char*>(out);
    std::size_t out_left = sizeof out;
    const std::size_t converted = iconv(cd_, &in, &in_left, &to, &out_left);
    if (converted == static_cast<std::size_t>(-1)) {
      return errno == EINVAL ? Result::kIncomplete : Result::kInvalid;
    }
    iconv(cd_, nullptr, nullptr, &to, &out_left);  // a converter may hold a character back
    // Only an exact mapping of the whole sequence to one character counts.
    if (converted != 0 || in_left != 0 || out_left != sizeof out - 4) return Result::kInvalid;
    c = char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16 | char32_t{out[3]} << 24;
    return Result::kCharacter;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::unique_ptr<SystemConverter> SystemConverter::open(const char* iconv_name, unsigned) {
  const iconv_t cd = iconv_open("UTF-32LE", iconv_name);
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return std::make_unique<IconvConverter>(cd);
}

}  // namespace XMLEV
