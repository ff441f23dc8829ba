// MEVHELP_API marks what libmevhelp (mevhelp.dll) exports; everything else stays hidden.
// MEV_STDCALL is the calling convention of the client's COM-style interfaces.
//
// Windows: exported from the DLL while the library itself is built (MEVHELP_BUILDING) and
// imported by client modules; a program that links the library's code into itself (its unit
// tests) defines MEVHELP_STATIC and neither imports nor exports. Elsewhere: default visibility
// in a library built with hidden visibility.
#ifndef MEVHELP_EXPORT_H_
#define MEVHELP_EXPORT_H_

#if defined(_WIN32)
#if defined(MEVHELP_BUILDING)
#define MEVHELP_API __declspec(dllexport)
#elif defined(MEVHELP_STATIC)
#define MEVHELP_API
#else
#define MEVHELP_API __declspec(dllimport)
#endif
#define MEV_STDCALL __stdcall
#else
#define MEVHELP_API __attribute__((visibility("default")))
#define MEV_STDCALL
#endif

#endif  // MEVHELP_EXPORT_H_
