// MEVHTTP_API marks the functions the component exports; everything else stays hidden.
#ifndef MEVHTTP_MEVHTTP_EXPORT_H_
#define MEVHTTP_MEVHTTP_EXPORT_H_

#if defined(_WIN32)
#if defined(MEVHTTP_BUILDING)
#define MEVHTTP_API __declspec(dllexport)
#else
#define MEVHTTP_API __declspec(dllimport)
#endif
#else
#define MEVHTTP_API __attribute__((visibility("default")))
#endif

#endif  // MEVHTTP_MEVHTTP_EXPORT_H_
