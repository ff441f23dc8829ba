// The process environment as the component reads it.
#ifndef MEVHTTP_SRC_ENVIRONMENT_H_
#define MEVHTTP_SRC_ENVIRONMENT_H_

#include <string>

namespace mevhttp::detail {

// The value of the environment variable `name` as UTF-8 text; empty when it is not set.
std::string environment_variable(const char* name);

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_ENVIRONMENT_H_
