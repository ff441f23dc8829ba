// The Windows system converter: MultiByteToWideChar on the charset's code page.
#include "../system_converter.h"

#include <windows.h>

namespace XMLEV {
namespace {

class CodePageConverter final : public SystemConverter {
 public:
  explicit CodePageConverter(UINT code_page) : code_page_(code_page) {}

  // Reads `bytes` as exactly one character. A lone lead byte asks for more; a failed conversion
  // returns 0 units and, like a result of several characters, ends as kInvalid with `c` untouched.
  Result decode(std::string_view bytes, char32_t& c) override {
    if (bytes.size() == 1 && IsDBCSLeadByteEx(code_page_, static_cast<BYTE>(bytes[0]))) {
      return Result::kIncomplete;
    }
    WCHAR out[4];
    const int units = MultiByteToWideChar(code_page_, MB_ERR_INVALID_CHARS, bytes.data(),
                                          static_cast<int>(bytes.size()), out, 4);
    const auto surrogate = [](WCHAR u) { return u >= 0xD800 && u < 0xE000; };
    if (units == 1 && !surrogate(out[0])) {
      c = out[0];
      return Result::kCharacter;
    }
    if (units == 2 && out[0] >= 0xD800 && out[0] < 0xDC00 && out[1] >= 0xDC00 && out[1] < 0xE000) {
      // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((char32_t{out[0]} - 0xD800) << 10) + (char32_t{out[1]} - 0xDC00);
      return Result::kCharacter;
    }
    return Result::kInvalid;
  }

 private:
  UINT code_page_;
};

}  // namespace

// The charset's name is ignored here: the code page alone decides, and one the system does not
// have yields null.
std::unique_ptr<SystemConverter> SystemConverter::open(const char*, unsigned code_page) {
  if (!IsValidCodePage(code_page)) return nullptr;
  return std::make_unique<CodePageConverter>(code_page);
}

}  // namespace XMLEV
