// TX_API marks the functions that tx exports; everything else in it stays hidden.
// Windows: exported from the DLL while tx itself is built (TX_BUILDING), imported by its
// callers. Elsewhere: default visibility in a library built with hidden visibility.
#ifndef TX_TX_EXPORT_H_
#define TX_TX_EXPORT_H_

#if defined(_WIN32)
#if defined(TX_BUILDING)
#define TX_API __declspec(dllexport)
#else
#define TX_API __declspec(dllimport)
#endif
#else
#define TX_API __attribute__((visibility("default")))
#endif

#endif  // TX_TX_EXPORT_H_
