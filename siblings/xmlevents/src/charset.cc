#include "charset.h"

#include <cstddef>
#include <memory>
#include <mutex>

#include "system_converter.h"
#include "xml_chars.h"

namespace XMLEV {
namespace {

using Kind = Encoding::Kind;

struct BuiltIn {
  const char* name;
  Kind kind;
  bool own;  // one of expat's names
};

// The encodings both readers know, under every name they are declared by.
constexpr BuiltIn kBuiltIns[] = {
    {"UTF-8", Kind::kUtf8, true},        {"UTF8", Kind::kUtf8, false},
    {"UTF-16", Kind::kUtf16, true},      {"UTF-16LE", Kind::kUtf16Le, true},
    {"UTF-16BE", Kind::kUtf16Be, true},  {"ISO-8859-1", Kind::kLatin1, true},
    {"LATIN1", Kind::kLatin1, false},    {"L1", Kind::kLatin1, false},
    {"ISO8859-1", Kind::kLatin1, false}, {"ISO_8859-1", Kind::kLatin1, false},
    {"CP819", Kind::kLatin1, false},     {"IBM819", Kind::kLatin1, false},
    {"US-ASCII", Kind::kAscii, true},    {"ASCII", Kind::kAscii, false},
    {"US", Kind::kAscii, false},         {"ANSI_X3.4-1968", Kind::kAscii, false},
    {"ISO646-US", Kind::kAscii, false},  {"CP367", Kind::kAscii, false},
    {"IBM367", Kind::kAscii, false},
};

struct CharsetEntry {
  const char* names;  // every name, each followed by '|'
  const char* iconv_name;
  unsigned code_page;
  bool windows;  // a Windows code page: Windows maps the bytes it leaves undefined to C1 controls
};

// Only charsets whose tables come out the same from iconv and from Windows (as Wine has
// them). Left out for that reason: windows-1255, ISO-8859-7, ISO-8859-8 and KOI8-U (the
// systems hold different versions) and Big5 (different lead bytes).
constexpr CharsetEntry kCharsets[] = {
    {"WINDOWS-1250|CP1250|X-CP1250|", "CP1250", 1250, true},
    {"WINDOWS-1251|CP1251|X-CP1251|", "CP1251", 1251, true},
    {"WINDOWS-1252|CP1252|X-CP1252|", "CP1252", 1252, true},
    {"WINDOWS-1253|CP1253|X-CP1253|", "CP1253", 1253, true},
    {"WINDOWS-1254|CP1254|X-CP1254|", "CP1254", 1254, true},
    {"WINDOWS-1256|CP1256|X-CP1256|", "CP1256", 1256, true},
    {"WINDOWS-1257|CP1257|X-CP1257|", "CP1257", 1257, true},
    {"ISO-8859-2|ISO8859-2|ISO_8859-2|LATIN2|L2|", "ISO-8859-2", 28592, false},
    {"ISO-8859-3|ISO8859-3|ISO_8859-3|LATIN3|L3|", "ISO-8859-3", 28593, false},
    {"ISO-8859-4|ISO8859-4|ISO_8859-4|LATIN4|L4|", "ISO-8859-4", 28594, false},
    {"ISO-8859-5|ISO8859-5|ISO_8859-5|CYRILLIC|", "ISO-8859-5", 28595, false},
    {"ISO-8859-6|ISO8859-6|ISO_8859-6|ARABIC|", "ISO-8859-6", 28596, false},
    {"ISO-8859-9|ISO8859-9|ISO_8859-9|LATIN5|L5|", "ISO-8859-9", 28599, false},
    {"ISO-8859-13|ISO8859-13|ISO_8859-13|LATIN7|L7|", "ISO-8859-13", 28603, false},
    {"ISO-8859-15|ISO8859-15|ISO_8859-15|LATIN9|LATIN-9|", "ISO-8859-15", 28605, false},
    {"KOI8-R|CSKOI8R|", "KOI8-R", 20866, false},
    {"SHIFT_JIS|SHIFT-JIS|SJIS|MS_KANJI|CSSHIFTJIS|WINDOWS-31J|CP932|X-SJIS|", "CP932", 932, true},
    {"GB2312|GBK|CP936|MS936|WINDOWS-936|EUC-CN|CSGB2312|X-GBK|", "CP936", 936, true},
    {"EUC-KR|CP949|UHC|WINDOWS-949|KS_C_5601-1987|KSC5601|CSEUCKR|", "CP949", 949, true},
};
constexpr std::size_t kCharsetCount = sizeof kCharsets / sizeof kCharsets[0];

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

bool lists_name(const char* names, std::string_view name) {
  for (std::string_view rest(names); !rest.empty();) {
    const std::size_t bar = rest.find('|');
    if (same_name(rest.substr(0, bar), name)) return true;
    rest.remove_prefix(bar + 1);
  }
  return false;
}

// A character that a table may hold: one XML allows, within what expat takes from a
// charset, and not of the Private Use Area, whose characters each vendor (and user) defines
// differently.
bool usable(char32_t c) {
  return c <= 0xFFFF && xml_chars::is_char(c) && (c < 0xE000 || c > 0xF8FF);
}

}  // namespace

// Fills a charset's tables from the system's converter.
class CharsetBuilder {
 public:
  static std::unique_ptr<Charset> build(const CharsetEntry& entry) {
    const std::unique_ptr<SystemConverter> converter =
        SystemConverter::open(entry.iconv_name, entry.code_page);
    if (!converter) return nullptr;
    auto charset = std::make_unique<Charset>();
    charset->slots_.fill(Charset::kNoSlot);
    std::size_t leads = 0;
    for (unsigned b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      char32_t c = 0;
      int& to = charset->map_[b];
      switch (converter->decode(std::string_view(&byte, 1), c)) {
        case SystemConverter::Result::kIncomplete:
          if (b < 0x80) return nullptr;  // expat needs ASCII bytes to be ASCII
          to = Charset::kLead;
          charset->slots_[b] = static_cast<std::uint8_t>(leads++);
          break;
        case SystemConverter::Result::kInvalid:
          if (b < 0x80) return nullptr;
          to = Charset::kInvalid;
          break;
        case SystemConverter::Result::kCharacter:
          if (b < 0x80 && c != b) return nullptr;
          const bool undefined = entry.windows && b >= 0x80 && b <= 0x9F && c == b;
          to = b >= 0x80 && (c < 0x80 || undefined || !usable(c)) ? Charset::kInvalid
                                                                  : static_cast<int>(c);
          break;
      }
    }
    charset->pairs_.assign(leads * 256, Charset::kNoPair);
    for (unsigned lead = 0x80; lead < 256; ++lead) {
      if (charset->slots_[lead] == Charset::kNoSlot) continue;
      bool any = false;
      for (unsigned trail = 0; trail < 256; ++trail) {
        const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char32_t c = 0;
        if (converter->decode(std::string_view(bytes, 2), c) ==
                SystemConverter::Result::kCharacter &&
            usable(c)) {
          charset->pairs_[std::size_t{charset->slots_[lead]} * 256 + trail] =
              static_cast<char16_t>(c);
          any = true;
        }
      }
      // A lead byte of nothing but refused pairs (a user-defined area) is refused itself, as
      // a converter that does not know it as a lead byte refuses it.
      if (!any) {
        charset->map_[lead] = Charset::kInvalid;
        charset->slots_[lead] = Charset::kNoSlot;
      }
    }
    return charset;
  }
};

namespace {

// Each charset is built the first time a document declares it, and kept.
const Charset* charset_at(std::size_t index) {
  struct Slot {
    std::once_flag once;
    std::unique_ptr<Charset> charset;
  };
  static Slot slots[kCharsetCount];
  Slot& slot = slots[index];
  std::call_once(slot.once, [&] {
    try {
      slot.charset = CharsetBuilder::build(kCharsets[index]);
    } catch (...) {
      slot.charset.reset();  // out of memory: unknown for the life of the process
    }
  });
  return slot.charset.get();
}

}  // namespace

Encoding find_encoding(std::string_view name) {
  Encoding e;
  for (const BuiltIn& b : kBuiltIns) {
    if (same_name(b.name, name)) {
      e.kind = b.kind;
      e.own_name = b.own;
      return e;
    }
  }
  for (std::size_t i = 0; i < kCharsetCount; ++i) {
    if (!lists_name(kCharsets[i].names, name)) continue;
    e.charset = charset_at(i);
    if (e.charset != nullptr) e.kind = Kind::kCharset;
    return e;
  }
  return e;
}

const char* own_name(Encoding::Kind kind) {
  for (const BuiltIn& b : kBuiltIns) {
    if (b.kind == kind && b.own) return b.name;
  }
  return nullptr;
}

}  // namespace XMLEV
