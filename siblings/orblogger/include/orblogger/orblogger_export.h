// ORBLOGGER_API marks the functions that orblogger exports; everything else in it stays hidden.
// Windows: exported from the DLL while orblogger itself is built (ORBLOGGER_BUILDING), imported by
// its callers. Elsewhere: default visibility in a library built with hidden visibility.
#ifndef ORBLOGGER_ORBLOGGER_EXPORT_H_
#define ORBLOGGER_ORBLOGGER_EXPORT_H_

#if defined(_WIN32)
#if defined(ORBLOGGER_BUILDING)
#define ORBLOGGER_API __declspec(dllexport)
#else
#define ORBLOGGER_API __declspec(dllimport)
#endif
#else
#define ORBLOGGER_API __attribute__((visibility("default")))
#endif

#endif  // ORBLOGGER_ORBLOGGER_EXPORT_H_
