// TIDEPUMP_API marks the functions that tidepump exports; everything else in it stays hidden.
// Windows: exported from the DLL while tidepump itself is built (TIDEPUMP_BUILDING), imported by
// its callers. Elsewhere: default visibility in a library built with hidden visibility.
#ifndef TIDEPUMP_TIDEPUMP_EXPORT_H_
#define TIDEPUMP_TIDEPUMP_EXPORT_H_

#if defined(_WIN32)
#if defined(TIDEPUMP_BUILDING)
#define TIDEPUMP_API __declspec(dllexport)
#else
#define TIDEPUMP_API __declspec(dllimport)
#endif
#else
#define TIDEPUMP_API __attribute__((visibility("default")))
#endif

#endif  // TIDEPUMP_TIDEPUMP_EXPORT_H_
