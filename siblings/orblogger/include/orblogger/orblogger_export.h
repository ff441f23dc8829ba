// ORBLOGGER_API marks what orblogger exports (the logger's functions); everything else in the
// library stays hidden.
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
