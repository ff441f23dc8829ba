#include "client.h"
#include "common/no_destructor.h"

namespace mevhttp::detail {

// The client is never torn down: a DLL's static destructors run under the loader lock, after
// the process's other threads are gone, where joining the worker's threads or closing WinHTTP
// handles could hang. The worker keeps the DLL loaded while its threads run.
Client& Client::instance() {
  static mevhelp::common::NoDestructor<Client> client;
  return *client;
}

}  // namespace mevhttp::detail
