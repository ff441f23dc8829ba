// Environment variables of the test process, set the way a host sets them, so that the C
// runtime and the operating system both see the change. Names and values are UTF-8.
#ifndef MEVHELP_TESTS_SUPPORT_ENVIRONMENT_H_
#define MEVHELP_TESTS_SUPPORT_ENVIRONMENT_H_

#include <optional>
#include <string>

namespace test_env {

void set(const std::string& name, const std::string& value);
void unset(const std::string& name);
std::optional<std::string> get(const std::string& name);

// Sets (or, with no value, removes) a variable for the life of the object; the earlier
// setting comes back after.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::optional<std::string>& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace test_env

#endif  // MEVHELP_TESTS_SUPPORT_ENVIRONMENT_H_
