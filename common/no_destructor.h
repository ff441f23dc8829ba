// A process-wide object that is built on first use and never destroyed.
//
// Objects that code may still reach while the process exits (from other statics' destructors,
// from threads that outlive main) must not be torn down under their users. NoDestructor keeps
// such an object in static storage and never runs its destructor, so it stays valid to the
// very end and is not reported as a leak:
//
//   Registry& registry() {
//     static common::NoDestructor<Registry> instance;
//     return *instance;
//   }
#ifndef MEVHELP_COMMON_NO_DESTRUCTOR_H_
#define MEVHELP_COMMON_NO_DESTRUCTOR_H_

#include <new>
#include <utility>

namespace mevhelp::common {

template <class T>
class NoDestructor {
 public:
  template <class... Args>
  explicit NoDestructor(Args&&... args) {
    new (storage_) T(std::forward<Args>(args)...);
  }
  NoDestructor(const NoDestructor&) = delete;
  NoDestructor& operator=(const NoDestructor&) = delete;
  ~NoDestructor() = default;  // leaves the object alive on purpose

  T& operator*() { return *get(); }
  T* operator->() { return get(); }
  T* get() { return std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)] = {};
};

}  // namespace mevhelp::common

#endif  // MEVHELP_COMMON_NO_DESTRUCTOR_H_
