// KRCRYPTO_API marks the functions krcrypto exports. KRCRYPTO_INTERFACE marks IKrCrypto,
// whose table of operations and type information every module that uses it shares.
#ifndef KRCRYPTO_KRCRYPTO_EXPORT_H_
#define KRCRYPTO_KRCRYPTO_EXPORT_H_

#if defined(_WIN32)
#if defined(KRCRYPTO_BUILDING)
#define KRCRYPTO_API __declspec(dllexport)
#else
#define KRCRYPTO_API __declspec(dllimport)
#endif
#define KRCRYPTO_INTERFACE
#else
#define KRCRYPTO_API __attribute__((visibility("default")))
#define KRCRYPTO_INTERFACE __attribute__((visibility("default")))
#endif

#endif  // KRCRYPTO_KRCRYPTO_EXPORT_H_
