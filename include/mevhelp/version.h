// Version texts of the library's file and of the host program's file.
//
// A version text is the "FileVersion" value of a file's version information, with every ','
// turned into '.' and nothing else reshaped: "11, 7, 0, 12345" reads "11. 7. 0. 12345". It is
// read from the version resource of a PE file (on any platform) or from the FileVersion note
// that the build embeds in ELF files. Each text is cached once it has been read; a text that
// could not be read is looked for again on the next call. Safe to call from any thread.
//
//   TX::CStringT mine = LumGetVersion(false);        // e.g. "1.0.0.0"
//   TX::CStringT tag = LumGetFullVersionString();    // e.g. "zvd-1.0.0.0"
#ifndef MEVHELP_VERSION_H_
#define MEVHELP_VERSION_H_

#include <tx/cstring.h>

#include "mevhelp/export.h"

// The version text of the host program's own file when `hostProgram` is true; otherwise that
// of the library's file in the host program's folder ("libmevhelp.so" on POSIX, "mevhelp.dll"
// on Windows), or, when no such file is there, of the file the library was loaded from.
// Empty when no version can be read.
MEVHELP_API TX::CStringT LumGetVersion(bool hostProgram);

// "zvd-" followed by LumGetVersion(false); just "zvd-" when no version can be read.
MEVHELP_API TX::CStringT LumGetFullVersionString();

#endif  // MEVHELP_VERSION_H_
