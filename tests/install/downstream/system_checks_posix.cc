/*
 * Satisfies the client program's system check on POSIX by reporting success unconditionally.
 */
#include "system_checks.h"

bool system_checks() { return true; }
