// XMLEVENTS_API marks what xmlevents exports: the handler class, whose table of events and
// type information every module that derives from it shares.
#ifndef XMLEVENTS_XMLEVENTS_EXPORT_H_
#define XMLEVENTS_XMLEVENTS_EXPORT_H_

#if defined(_WIN32)
#if defined(XMLEVENTS_BUILDING)
#define XMLEVENTS_API __declspec(dllexport)
#else
#define XMLEVENTS_API __declspec(dllimport)
#endif
#else
#define XMLEVENTS_API __attribute__((visibility("default")))
#endif

#endif  // XMLEVENTS_XMLEVENTS_EXPORT_H_
