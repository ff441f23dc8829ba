// Reference counting for the component's objects.
#ifndef MEVHTTP_SRC_COM_OBJECT_H_
#define MEVHTTP_SRC_COM_OBJECT_H_

#include <mevhttp/mevhttp.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace mevhttp::detail {

// An object made on the heap with one reference; it deletes itself at the last release.
template <class Iface>
class HeapObject : public Iface {
 public:
  std::uint32_t MEVHTTP_CALL AddRef() override { return refs_.fetch_add(1) + 1; }
  std::uint32_t MEVHTTP_CALL Release() override {
    const std::uint32_t left = refs_.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
  }
  mevHRESULT MEVHTTP_CALL QueryInterface2(const mevGUID&, void** out) override {
    if (out != nullptr) *out = nullptr;
    return mevE_NOINTERFACE;
  }

 protected:
  virtual ~HeapObject() = default;

 private:
  std::atomic<std::uint32_t> refs_{1};
};

// An object that lives as long as the component: references are counted for the callers'
// sake, but the object is never deleted by a release.
template <class Iface>
class LastingObject : public Iface {
 public:
  std::uint32_t MEVHTTP_CALL AddRef() override { return refs_.fetch_add(1) + 1; }
  std::uint32_t MEVHTTP_CALL Release() override {
    std::uint32_t now = refs_.load();
    while (now > 1 && !refs_.compare_exchange_weak(now, now - 1)) {
    }
    return now > 1 ? now - 1 : 1;
  }
  mevHRESULT MEVHTTP_CALL QueryInterface2(const mevGUID&, void** out) override {
    if (out != nullptr) *out = nullptr;
    return mevE_NOINTERFACE;
  }

 protected:
  virtual ~LastingObject() = default;

 private:
  std::atomic<std::uint32_t> refs_{1};
};

struct ReleaseRef {
  void operator()(mevIUnknown* object) const { object->Release(); }
};

// Holds one reference to an object of the component and gives it back when it lets go.
template <class Iface>
using Ref = std::unique_ptr<Iface, ReleaseRef>;

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_COM_OBJECT_H_
