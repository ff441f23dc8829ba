// com_ptr: holds one reference to an object of the HTTP component and releases it.
#ifndef MEVHELP_HTTP_COM_PTR_H_
#define MEVHELP_HTTP_COM_PTR_H_

#include <utility>

template <class T>
class com_ptr {
 public:
  com_ptr() = default;
  explicit com_ptr(T* p) : p_(p) {}  // adopts the reference
  com_ptr(const com_ptr&) = delete;
  com_ptr& operator=(const com_ptr&) = delete;
  com_ptr(com_ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  com_ptr& operator=(com_ptr&& o) noexcept {
    if (this != &o) {
      if (p_ != nullptr) p_->Release();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  ~com_ptr() {
    if (p_ != nullptr) p_->Release();
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For an out pointer parameter; releases what was held.
  void** out() {
    if (p_ != nullptr) p_->Release();
    p_ = nullptr;
    return reinterpret_cast<void**>(&p_);
  }

 private:
  T* p_ = nullptr;
};

#endif  // MEVHELP_HTTP_COM_PTR_H_
