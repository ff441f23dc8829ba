/*
 * Gathers everything streamed into one log line and hands it to orblogger as a single entry when
 * the stream is destroyed. The constructors record level and location and write the optional
 * prefix; the text then collects in a line_buffer that moves to the heap when it outgrows its
 * inline array. Debug lines are sent only if the logger has debug enabled: `wants` answers that
 * beforehand, and the destructor asks again unless the stream was built with GatePassed.
 */
#include <orblogger/orblogger.h>
#include <tx/str_convert.h>

#include "mevhelp/mevtrace.h"

namespace mevhelp {
namespace {

constexpr const char kLoggerName[] = "orb.lumkit";
constexpr int kDebugOrbLevel = 5;

int orb_level(int level) {
  switch (level) {
    case kLogError:
      return ORBLogLevel_Error;
    case kLogWarning:
      return ORBLogLevel_Warning;
    case kLogInfo:
      return ORBLogLevel_Info;
    default:
      return ORBLogLevel_Debug;
  }
}

// Has to name the same three levels as orb_level, so that whatever is sent as debug is also
// subject to the debug check.
bool is_debug_level(int level) {
  return level != kLogInfo && level != kLogWarning && level != kLogError;
}

// Where a line without a captured location is said to come from: this header, the stream's
// destructor, and a fixed line per level.
template <class CharT>
struct OwnLocation;
template <>
struct OwnLocation<char> {
  static constexpr const char* function = "logstream<char>::~logstream";
  static constexpr int lines[5] = {480, 483, 486, 489, 492};
};
template <>
struct OwnLocation<wchar_t> {
  static constexpr const char* function = "logstream<wchar_t>::~logstream";
  static constexpr int lines[5] = {459, 462, 465, 468, 471};
};

// Entries 0 to 4 are for error, warning, info, debug and any other level.
template <class CharT>
int own_line(int level) {
  const int* lines = OwnLocation<CharT>::lines;
  switch (level) {
    case kLogError:
      return lines[0];
    case kLogWarning:
      return lines[1];
    case kLogInfo:
      return lines[2];
    case kLogDebug:
      return lines[3];
    default:
      return lines[4];
  }
}

// Specialized per character type because a literal is either narrow or wide. With the prefix
// "assert" the line begins "@assert: ".
template <class CharT>
const CharT* head_marker();
template <>
const char* head_marker<char>() {
  return "@";
}
template <>
const wchar_t* head_marker<wchar_t>() {
  return L"@";
}
template <class CharT>
const CharT* head_separator();
template <>
const char* head_separator<char>() {
  return ": ";
}
template <>
const wchar_t* head_separator<wchar_t>() {
  return L": ";
}

}  // namespace

template <class CharT>
logstream<CharT>::logstream(const char* file, int line, const char* function, int level,
                            const CharT* prefix)
    : logstream(file, line, function, level, prefix, GatePassed{}) {
  // Without GatePassed the destructor has to ask the logger itself. The delegated constructor only
  // stored pointers into the caller's texts, so they are copied here and the pointers moved to the
  // copies.
  gate_passed_ = false;
  own_file_ = file_;
  own_function_ = function_;
  file_ = own_file_.c_str();
  function_ = own_function_.c_str();
}

// Keeps pointers to `file` and `function` without copying, so both texts must outlive the stream.
template <class CharT>
logstream<CharT>::logstream(const char* file, int line, const char* function, int level,
                            const CharT* prefix, GatePassed)
    : std::basic_ostream<CharT>(&buffer_),
      level_(level),
      prefix_(prefix),
      file_(file_base_name(file)),
      line_(line),
      function_(function != nullptr ? function : ""),
      gate_passed_(true) {
  if (prefix_ != nullptr) {
    *this << head_marker<CharT>() << prefix_ << head_separator<CharT>();
  }
}

template <class CharT>
logstream<CharT>::~logstream() {
  const char* file = file_;
  const char* function = function_;
  int line = line_;
  if (*file_ == '\0' && *function_ == '\0') {
    file = "mevtrace";
    function = OwnLocation<CharT>::function;
    line = own_line<CharT>(level_);
  }
  // Info, warning and error lines skip this test and are always sent.
  if (is_debug_level(level_) && !gate_passed_ && ORBLog_isDebugEnabled(logger()) == 0) return;
  ORBLog(logger(), static_cast<ORBLogLevel>(orb_level(level_)), file, line, function,
         buffer_.c_str());
}

template <class CharT>
const CharT* logstream<CharT>::line_buffer::c_str() {
  *this->pptr() = CharT();
  return this->pbase();
}

template <class CharT>
typename std::basic_streambuf<CharT>::int_type logstream<CharT>::line_buffer::overflow(
    typename std::basic_streambuf<CharT>::int_type c) try {
  using traits = typename std::basic_streambuf<CharT>::traits_type;
  // A call with eof carries no character to store, so it reports success and changes nothing.
  if (traits::eq_int_type(c, traits::eof())) return traits::not_eof(c);
  const std::ptrdiff_t size = this->pptr() - this->pbase();
  // The added 1 is the element kept back for the terminator. With 8 elements the put area holds 7;
  // the heap text then gets 16, of which 15 can be written.
  const std::ptrdiff_t room = (this->epptr() - this->pbase()) + 1;
  // On the heap already, heap_ holds the text and the room after it; else the text moves there.
  if (this->pbase() == inline_) heap_.assign(inline_, static_cast<std::size_t>(size));
  heap_.resize(static_cast<std::size_t>(room) * 2);
  CharT* data = heap_.data();
  this->setp(data, data + heap_.size() - 1);
  // setp puts the write position back at the start, so it is moved past the text already there.
  this->pbump(static_cast<int>(size));
  *this->pptr() = traits::to_char_type(c);
  this->pbump(1);
  return c;
} catch (...) {
  return std::basic_streambuf<CharT>::traits_type::eof();  // no memory: the stream fails
}

template <class CharT>
ORBLogger* logstream<CharT>::logger() {
  static ORBLogger* const handle = ORBLogger_getLogger(kLoggerName);
  // Runs on each call, while the handle is looked up once per character type; a level set
  // elsewhere is overridden at the next use.
  ORBLogger_setLogLevel(handle, kDebugOrbLevel);
  return handle;
}

template <class CharT>
bool logstream<CharT>::wants(int level) {
  return !is_debug_level(level) || ORBLog_isDebugEnabled(logger()) != 0;
}

template <class CharT>
void logstream<CharT>::write_narrow(std::string_view utf8) {
  if constexpr (std::is_same_v<CharT, wchar_t>) {
    // UTF-8 never needs more wide characters than it has bytes, so this size is enough; the resize
    // then cuts it to the count returned. A two-byte "é" ends as one character.
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(tx_str_convert(65001, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                               static_cast<int>(utf8.size())));
    static_cast<std::basic_ostream<wchar_t>&>(*this) << wide;
  } else {
    static_cast<std::basic_ostream<char>&>(*this) << utf8;
  }
}

// The member definitions are in this file, so other files can link only to these two. Another
// character type would also need its own OwnLocation, head_marker and head_separator.
template class logstream<char>;
template class logstream<wchar_t>;

}  // namespace mevhelp
