// orblogger: the client's logger.
//
// Loggers are named and live for the whole process. A line has an ORBLogLevel and is written
// when that level is at or below the logger's level. Every call is thread-safe; each line
// reaches a sink whole, and no call lets an exception out.
//
// Where lines go:
// - The host's sink, when one is set (ORBLogger_setSink), takes every line, and nothing else
//   does.
// - Otherwise the default sinks: standard error takes warnings and errors; a log file, when
//   one is set, takes every line. Each file is rotating: 10 MiB, then it moves to "NAME.1"
//   (up to "NAME.3").
// - The environment is read once, on the logger's first use: ORB_LOG_FILE=PATH sets the
//   log file, ORB_LOG_LEVEL=error|warning|info|debug (any case; "warn" too) sets the
//   threshold of both default sinks.
// - ORBLogger_setLogFile sets, replaces or closes the log file from code, at any time, for
//   every logger, and its level; it takes the place of ORB_LOG_FILE.
// - A log file that cannot be opened or an ORB_LOG_LEVEL that names no level is reported once
//   on standard error, in one line that starts with "orblogger: ", and the defaults hold.
//
// On Windows a line in the log file ends in CR LF, and ORB_LOG_FILE is read as UTF-16, so
// that a path with any characters opens.
//
//   ORBLogger* log = ORBLogger_getLogger("orb.lumkit");
//   ORBLogger_setLogLevel(log, ORBLogLevel_Debug);
//   if (ORBLog_isDebugEnabled(log)) ORBLog(log, ORBLogLevel_Debug, __FILE__, __LINE__, "f", "hi");
#ifndef ORBLOGGER_ORBLOGGER_H_
#define ORBLOGGER_ORBLOGGER_H_

#include <orblogger/orblogger_export.h>

struct ORBLogger;

enum ORBLogLevel {
  ORBLogLevel_Error = 2,
  ORBLogLevel_Warning = 3,
  ORBLogLevel_Info = 4,
  ORBLogLevel_Debug = 5,
};

// The logger of that name, made on first use; never null for a non-null name.
ORBLOGGER_API ORBLogger* ORBLogger_getLogger(const char* name);

// Sets the logger's level (2 to 5; other values are clamped). Returns 0, or -1 for a null logger.
ORBLOGGER_API int ORBLogger_setLogLevel(ORBLogger* logger, int level);

// Non-zero when the logger's level is debug and some sink takes debug lines.
ORBLOGGER_API int ORBLog_isDebugEnabled(ORBLogger* logger);

// Writes one line. `file` and `function` may be null; the message is UTF-8 (narrow) or the
// platform's wide text. A null logger or message writes nothing.
ORBLOGGER_API void ORBLog(ORBLogger* logger, ORBLogLevel level, const char* file, int line,
                          const char* function, const char* message);
ORBLOGGER_API void ORBLog(ORBLogger* logger, ORBLogLevel level, const char* file, int line,
                          const char* function, const wchar_t* message);

// Writes every line at `level` (2 error to 5 debug) or more important to the rotating file
// `path` from now on, in place of the log file that ORB_LOG_FILE or an earlier call set; a
// null or empty `path` closes the log file. Returns 0; or -1, with the log file as it was and
// one line on standard error, when `path` cannot be opened for appending (missing folders
// are created) or `level` is outside 2 to 5.
//
//   if (ORBLogger_setLogFile("/var/tmp/client.log", ORBLogLevel_Info) != 0) { /* stderr said why */
//   }
ORBLOGGER_API int ORBLogger_setLogFile(const char* path, int level);

// Host side: every line that passes its logger's level goes to `sink` instead of the default
// sinks, one call at a time, with the message as UTF-8. A null sink restores the default sinks.
// The sink must not throw: on Windows an exception cannot cross a DLL boundary and ends the
// process; elsewhere orblogger drops it, and the line is lost.
using ORBLogSinkFn = void (*)(void* context, int orbLevel, const char* file, int line,
                              const char* function, const char* messageUtf8);
ORBLOGGER_API void ORBLogger_setSink(ORBLogSinkFn sink, void* context);

#endif  // ORBLOGGER_ORBLOGGER_H_
