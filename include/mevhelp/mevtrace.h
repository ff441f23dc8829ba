// Log streams and assertion reports.
//
// A logstream collects one log line with the ordinary insertion operators and hands it to
// the "orb.lumkit" logger of orblogger when it is destroyed. Library levels: 8 error,
// 4 warning, 2 information, 1 debug; any other level counts as debug. Debug lines are
// written only when the logger wants them.
//
// Call sites use the macros, which capture file, line and function and skip building a debug
// line that nobody wants:
//
//   MEV_LOG(mevhelp::kLogError) << "invalid session " << session;
//   MEV_WLOG(mevhelp::kLogInfo) << L"main thread " << id;
//   MEV_ASSERT(mainthread != tidepump::thread_id());   // reports and goes on
#ifndef MEVHELP_MEVTRACE_H_
#define MEVHELP_MEVTRACE_H_

#include <cstddef>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <type_traits>

#include "mevhelp/export.h"

struct ORBLogger;

namespace mevhelp {

// Library log levels.
enum : int { kLogDebug = 1, kLogInfo = 2, kLogWarning = 4, kLogError = 8 };

template <class CharT>
class MEVHELP_API logstream : public std::basic_ostream<CharT> {
 public:
  // Marks a stream whose call site has already asked the debug gate (see MEV_LOG).
  struct GatePassed {};

  // `file` may be a path: the line carries its base name (what follows the last '/' or '\\').
  // The stream keeps its own copies of `file` and `function`.
  logstream(const char* file, int line, const char* function, int level,
            const CharT* prefix = nullptr);
  // As above, for the macros: `file` and `function` are not copied and must stay valid as
  // long as the stream (they do for a temporary stream built in one statement).
  logstream(const char* file, int line, const char* function, int level, const CharT* prefix,
            GatePassed);
  logstream(const logstream&) = delete;
  logstream& operator=(const logstream&) = delete;
  ~logstream() override;

  // Insertion as in the standard stream, into a named stream or a temporary one. Narrow text
  // written into a wide stream is UTF-8 and is converted; a null narrow pointer writes nothing
  // (in both widths, so that the rest of the line is kept).
  template <class T>
  logstream& operator<<(const T& value) & {
    insert(value);
    return *this;
  }
  // A temporary takes its first insertion here: a non-member, so that it is preferred over
  // the standard library's insertion into any rvalue stream.
  template <class T>
  friend logstream& operator<<(logstream&& out, const T& value) {
    out.insert(value);
    return out;
  }
  // Manipulators (std::flush), into a named stream or a temporary one.
  friend logstream& operator<<(
      logstream& out, std::basic_ostream<CharT>& (*manipulator)(std::basic_ostream<CharT>&)) {
    manipulator(out);
    return out;
  }
  friend logstream& operator<<(
      logstream&& out, std::basic_ostream<CharT>& (*manipulator)(std::basic_ostream<CharT>&)) {
    manipulator(out);
    return out;
  }

  // The stream as an lvalue (insertion works on temporaries too; kept for existing callers).
  logstream& self() { return *this; }

  // The logger handle of this stream's width, made on first use; every call puts the logger's
  // level back at debug.
  static ORBLogger* logger();

  // Whether a line of `level` would be written now. Asks the logger only for debug levels.
  static bool wants(int level);

 private:
  template <class T>
  void insert(const T& value) {
    if constexpr (std::is_pointer_v<T> && std::is_convertible_v<const T&, std::string_view>) {
      if (value == nullptr) return;
    }
    if constexpr (std::is_same_v<CharT, wchar_t> &&
                  std::is_convertible_v<const T&, std::string_view>) {
      write_narrow(std::string_view(value));
    } else {
      static_cast<std::basic_ostream<CharT>&>(*this) << value;
    }
  }
  void write_narrow(std::string_view utf8);

  // The text of the line: held in the stream itself while it is short, on the heap beyond.
  class line_buffer : public std::basic_streambuf<CharT> {
   public:
    line_buffer() { this->setp(inline_, inline_ + kInline - 1); }  // one left for the end mark
    line_buffer(const line_buffer&) = delete;
    line_buffer& operator=(const line_buffer&) = delete;
    // The text so far, terminated.
    const CharT* c_str();

   protected:
    typename std::basic_streambuf<CharT>::int_type overflow(
        typename std::basic_streambuf<CharT>::int_type c) override;

   private:
    static constexpr std::ptrdiff_t kInline = 256;
    CharT inline_[kInline];
    std::basic_string<CharT> heap_;
  };

  line_buffer buffer_;
  int level_ = 0;
  const CharT* prefix_;
  const char* file_;
  int line_ = 0;
  const char* function_;
  bool gate_passed_ = false;
  std::string own_file_;  // the copies that the copying constructor keeps
  std::string own_function_;
};

extern template class logstream<char>;
extern template class logstream<wchar_t>;

// Writes one error line "@assert: FILE(LINE):  FUNCTION, ASSERT(EXPRESSION) failed!" and
// returns; the caller goes on. FILE is the base name of `file`, as in every log line.
MEVHELP_API void assert_report(const char* file, int line, const char* function,
                               const char* expression);

// The base name of a path: what follows its last '/' or '\\' (all of it when there is none).
MEVHELP_API const char* file_base_name(const char* path);

// The qualified name of a function ("http_session_mgr::add_session") taken from the
// compiler's full signature text.
MEVHELP_API std::string function_name_from_signature(const char* signature);

// The same name, worked out once per signature and kept for the life of the process (what the
// macros pass for every line).
MEVHELP_API const char* kept_function_name(const char* signature);

// Where the base name of `path` starts (see file_base_name), in a constant expression.
constexpr std::size_t file_base_offset(const char* path) {
  std::size_t base = 0;
  for (std::size_t i = 0; path[i] != '\0'; ++i) {
    if (path[i] == '/' || path[i] == '\\') base = i + 1;
  }
  return base;
}

}  // namespace mevhelp

#if defined(_MSC_VER)
#define MEV_FUNCTION_SIGNATURE __FUNCTION__
#else
#define MEV_FUNCTION_SIGNATURE __PRETTY_FUNCTION__
#endif

// A log line at `level` from the current function; `fn` names the function explicitly, and
// MEV_LOG_AT also the file the line is said to come from.
#define MEV_LOG_AT(file, level, fn)                                \
  if (!::mevhelp::logstream<char>::wants(level)) {                 \
  } else                                                           \
    ::mevhelp::logstream<char>(file, __LINE__, fn, level, nullptr, \
                               ::mevhelp::logstream<char>::GatePassed{})
#define MEV_WLOG_AT(file, level, fn)                                  \
  if (!::mevhelp::logstream<wchar_t>::wants(level)) {                 \
  } else                                                              \
    ::mevhelp::logstream<wchar_t>(file, __LINE__, fn, level, nullptr, \
                                  ::mevhelp::logstream<wchar_t>::GatePassed{})
// The base name of this source file, found by the compiler.
#define MEV_FILE_BASE_NAME \
  (__FILE__ + ::std::integral_constant<::std::size_t, ::mevhelp::file_base_offset(__FILE__)>::value)
#define MEV_LOG_AS(level, fn) MEV_LOG_AT(MEV_FILE_BASE_NAME, level, fn)
#define MEV_WLOG_AS(level, fn) MEV_WLOG_AT(MEV_FILE_BASE_NAME, level, fn)
#define MEV_LOG(level) MEV_LOG_AS(level, ::mevhelp::kept_function_name(MEV_FUNCTION_SIGNATURE))
#define MEV_WLOG(level) MEV_WLOG_AS(level, ::mevhelp::kept_function_name(MEV_FUNCTION_SIGNATURE))

// An assertion report on `expr` when it is false; `fn` names the function explicitly.
#define MEV_ASSERT_AS(expr, fn)                                           \
  do {                                                                    \
    if (!(expr)) ::mevhelp::assert_report(__FILE__, __LINE__, fn, #expr); \
  } while (0)
#define MEV_ASSERT(expr) \
  MEV_ASSERT_AS(expr, ::mevhelp::function_name_from_signature(MEV_FUNCTION_SIGNATURE).c_str())

#endif  // MEVHELP_MEVTRACE_H_
