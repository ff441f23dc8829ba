// mevhelp: every exported header of the library.
#ifndef MEVHELP_MEVHELP_H_
#define MEVHELP_MEVHELP_H_

#include "mevhelp/export.h"
#include "mevhelp/mevtrace.h"

#endif  // MEVHELP_MEVHELP_H_
