/*
 * Saves a variable's earlier value before changing it and puts it back on destruction, unsetting
 * one that was absent.
 */
#include "support/environment.h"

#include <utility>

namespace test_env {

ScopedVariable::ScopedVariable(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)), saved_(get(name_)) {
  if (value) {
    set(name_, *value);
  } else {
    unset(name_);
  }
}

ScopedVariable::~ScopedVariable() {
  if (saved_) {
    set(name_, *saved_);
  } else {
    unset(name_);
  }
}

}  // namespace test_env
