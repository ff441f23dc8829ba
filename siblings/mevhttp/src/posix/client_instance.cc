#include "client.h"

namespace mevhttp::detail {

// The client goes with the library: its worker ends the transfers still under way and joins
// its threads before libcurl is unloaded.
Client& Client::instance() {
  static Client client;
  return client;
}

}  // namespace mevhttp::detail
