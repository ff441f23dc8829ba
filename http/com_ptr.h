// ComPtr<T>: holds one reference to an object of the HTTP component and releases it.
#ifndef MEVHELP_HTTP_COM_PTR_H_
#define MEVHELP_HTTP_COM_PTR_H_

#include <utility>

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  explicit ComPtr(T* p) : p_(p) {}  // adopts the reference
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& o) noexcept {
    if (this != &o) {
      if (p_ != nullptr) p_->Release();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  ~ComPtr() {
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
