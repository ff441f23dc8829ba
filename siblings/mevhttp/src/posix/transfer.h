// Setting up a libcurl easy handle for one request.
#ifndef MEVHTTP_SRC_POSIX_TRANSFER_H_
#define MEVHTTP_SRC_POSIX_TRANSFER_H_

#include <cstdint>

#include "request.h"

namespace mevhttp::detail {

// Sets every option of r.easy (a fresh or reset handle) for r.
void configure_transfer(Request& r);

// Applies a connection time-out of `value` timeout units to r.easy: a connection not made
// within it, or that then brings nothing for as long, ends the transfer.
void apply_connect_timeout(Request& r, std::uint32_t value);

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_POSIX_TRANSFER_H_
