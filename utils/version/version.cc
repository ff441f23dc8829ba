/*
 * Exposes the cached version text as plain functions, one adding the "zvd-" prefix.
 */
#include "mevhelp/version.h"

#include "utils/version/version_cache.h"

TX::CStringT LumGetVersion(bool hostProgram) {
  return mevhelp::utils::process_version_cache().get(hostProgram);
}

TX::CStringT LumGetFullVersionString() { return "zvd-" + LumGetVersion(false); }
