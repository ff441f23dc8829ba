// TX_API marks what tx exports (the text conversion functions); everything else in the library
// stays hidden.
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
