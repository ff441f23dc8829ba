// SystemConverter: the system's own converter from one charset to Unicode, asked one byte
// sequence at a time (iconv on POSIX systems, MultiByteToWideChar on Windows). It fills the
// tables of a Charset once; nothing reads a document through it.
#ifndef XMLEVENTS_SRC_SYSTEM_CONVERTER_H_
#define XMLEVENTS_SRC_SYSTEM_CONVERTER_H_

#include <memory>
#include <string_view>

namespace XMLEV {

class SystemConverter {
 public:
  enum class Result { kCharacter, kIncomplete, kInvalid };

  // The converter of the charset that iconv calls `iconv_name` and Windows `code_page`; null
  // when the system has none.
  static std::unique_ptr<SystemConverter> open(const char* iconv_name, unsigned code_page);

  SystemConverter() = default;
  SystemConverter(const SystemConverter&) = delete;
  SystemConverter& operator=(const SystemConverter&) = delete;
  virtual ~SystemConverter() = default;

  // Reads `bytes` as exactly one character and sets `c` to it; kIncomplete when they only
  // begin one, kInvalid when they are not one character.
  virtual Result decode(std::string_view bytes, char32_t& c) = 0;
};

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_SYSTEM_CONVERTER_H_
