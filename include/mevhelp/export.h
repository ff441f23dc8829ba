// MEVHELP_API marks what libmevhelp exports; everything else stays hidden.
// MEV_STDCALL is the calling convention of the client's COM-style interfaces.
#ifndef MEVHELP_EXPORT_H_
#define MEVHELP_EXPORT_H_

#if defined(_WIN32)
#if defined(MEVHELP_BUILDING)
#define MEVHELP_API __declspec(dllexport)
#else
#define MEVHELP_API __declspec(dllimport)
#endif
#define MEV_STDCALL __stdcall
#else
#define MEVHELP_API __attribute__((visibility("default")))
#define MEV_STDCALL
#endif

#endif  // MEVHELP_EXPORT_H_
