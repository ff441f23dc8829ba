// CUnknown<I>: the reference counting and interface queries of an object that implements the
// HTTP component's interface I (an event sink, for instance).
//
// Queries: the IUnknown id and I's own id give the object itself; the event-container id goes
// to GetEventContainer's object when there is one; any other id goes to GetOuter's object,
// else null and 0x80004002. References change atomically; the first one calls
// OnFirstReference, and at the last release the object deletes itself unless OnFinalRelease
// returns a value above 0. Derived classes supply the interface's own operations and
// GetOuter.
#ifndef MEVHELP_HTTP_CUNKNOWN_H_
#define MEVHELP_HTTP_CUNKNOWN_H_

#include <mevhttp/mevhttp.h>

#include <atomic>
#include <cstdint>

template <class I>
struct InterfaceId;  // InterfaceId<I>::text(): the id of I in its text form

template <>
struct InterfaceId<mevIHttpClientEvent> {
  static const char* text() { return mevhttp::kClientEventId; }
};

template <class I>
class CUnknown : public I {
 public:
  mevHRESULT MEVHTTP_CALL QueryInterface(const mevGUID& iid, void** out) override {
    static const mevGUID unknown_id = mevhttp::guid(mevhttp::kUnknownId);
    static const mevGUID container_id = mevhttp::guid(mevhttp::kEventContainerId);
    static const mevGUID own_id = mevhttp::guid(InterfaceId<I>::text());
    if (out == nullptr) return mevE_POINTER;
    if (iid == unknown_id || iid == own_id) {
      AddRef();
      *out = static_cast<I*>(this);
      return mevS_OK;
    }
    if (iid == container_id) {
      if (mevIUnknown* container = GetEventContainer()) return container->QueryInterface(iid, out);
    }
    if (mevIUnknown* outer = GetOuter()) return outer->QueryInterface(iid, out);
    *out = nullptr;
    return mevE_NOINTERFACE;
  }
  mevHRESULT MEVHTTP_CALL QueryInterface2(const mevGUID& iid, void** out) override {
    if (mevIUnknown* outer = GetOuter()) return outer->QueryInterface2(iid, out);
    if (out != nullptr) *out = nullptr;
    return mevE_NOINTERFACE;
  }
  std::uint32_t MEVHTTP_CALL AddRef() override {
    const std::int32_t now = ref_count_.fetch_add(1) + 1;
    if (now == 1) OnFirstReference();
    return static_cast<std::uint32_t>(now);
  }
  std::uint32_t MEVHTTP_CALL Release() override {
    const std::int32_t now = ref_count_.fetch_sub(1) - 1;
    if (now > 0) return static_cast<std::uint32_t>(now);
    if (OnFinalRelease() <= 0) delete this;
    return 0;
  }

  virtual ~CUnknown() = default;                                // 6
  virtual void OnFirstReference() {}                            // 7
  virtual mevHRESULT OnFinalRelease() { return 0; }             // 8
  virtual mevIUnknown* GetEventContainer() { return nullptr; }  // 9
  virtual mevIUnknown* GetOuter() = 0;                          // 10

 protected:
  std::atomic<std::int32_t> ref_count_{0};
};

#endif  // MEVHELP_HTTP_CUNKNOWN_H_
