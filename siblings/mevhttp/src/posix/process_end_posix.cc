#include "process_end.h"

namespace mevhttp::detail {

// The component's threads are ended, and joined, by the process's static destructors.
bool other_threads_stopped() { return false; }

}  // namespace mevhttp::detail
