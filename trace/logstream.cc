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
    : std::basic_ostream<CharT>(&buffer_),
      level_(level),
      prefix_(prefix),
      file_(file != nullptr ? file : ""),
      line_(line),
      function_(function != nullptr ? function : "") {
  if (prefix_ != nullptr) {
    *this << head_marker<CharT>() << prefix_ << head_separator<CharT>();
  }
}

template <class CharT>
logstream<CharT>::logstream(const char* file, int line, const char* function, int level,
                            const CharT* prefix, GatePassed)
    : logstream(file, line, function, level, prefix) {
  gate_passed_ = true;
}

template <class CharT>
logstream<CharT>::~logstream() {
  const char* file = file_.c_str();
  const char* function = function_.c_str();
  int line = line_;
  if (file_.empty() && function_.empty()) {
    file = "mevtrace";
    function = OwnLocation<CharT>::function;
    line = own_line<CharT>(level_);
  }
  if (is_debug_level(level_) && !gate_passed_ && ORBLog_isDebugEnabled(logger()) == 0) return;
  const std::basic_string<CharT> message = buffer_.str();
  ORBLog(logger(), static_cast<ORBLogLevel>(orb_level(level_)), file, line, function,
         message.c_str());
}

template <class CharT>
ORBLogger* logstream<CharT>::logger() {
  static ORBLogger* const handle = ORBLogger_getLogger(kLoggerName);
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
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(tx_str_convert(65001, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                               static_cast<int>(utf8.size())));
    static_cast<std::basic_ostream<wchar_t>&>(*this) << wide;
  } else {
    static_cast<std::basic_ostream<char>&>(*this) << utf8;
  }
}

template class logstream<char>;
template class logstream<wchar_t>;

}  // namespace mevhelp
