// TIDEPUMP_API marks what tidepump exports (the message-loop functions); everything else in the
// library stays hidden.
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
