/*
 * Refuses to start the service on Windows and tells the user what to do instead.
 */
#include "local_service.h"

namespace signin {

bool LocalService::start(std::string& why) {
  why =
      "the sample service is a Linux program: run signin_service there (Wine shares the "
      "loopback) and name its URL with --server";
  return false;
}

// start() never creates a child here, but the destructor still calls this.
void LocalService::stop() {}

}  // namespace signin
