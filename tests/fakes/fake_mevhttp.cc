/*
 * Stands in for the mevhttp component. The exported entry function hands out one long-lived
 * client; asking that client for interfaces yields new bodies or the event container, whose event
 * point takes the library's sink. Sends, options, closes and most body calls are recorded in the
 * FakeHttp singleton, which also holds the sink and the handle counter under one mutex. No answer
 * arrives by itself: the sink must be subscribed before fire() can raise an event on it.
 */
#include "fakes/fake_mevhttp.h"

#include <atomic>
#include <utility>

#include "common/no_destructor.h"

namespace fakes {
namespace {

using mevhttp::guid;

// Counted like a real component object: it starts with one reference, owned by whoever created it,
// and deletes itself when the last is released. The private destructor keeps it off the stack and
// out of reach of an outside delete.
class FakeBody final : public mevIHttpBody {
 public:
  explicit FakeBody(std::string bytes = {}) : bytes_(std::move(bytes)) {}
  mevHRESULT MEVHTTP_CALL QueryInterface(const mevGUID&, void** out) override {
    *out = nullptr;
    return mevE_NOINTERFACE;
  }
  mevHRESULT MEVHTTP_CALL QueryInterface2(const mevGUID&, void** out) override {
    *out = nullptr;
    return mevE_NOINTERFACE;
  }
  std::uint32_t MEVHTTP_CALL AddRef() override { return ++refs_; }
  std::uint32_t MEVHTTP_CALL Release() override {
    // The count is kept in a local because refs_ no longer exists once the object has deleted
    // itself.
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  // Leaves no record, unlike GetData, so a size query does not show up in slots().
  mevHRESULT MEVHTTP_CALL GetSize(std::uint32_t* size) override {
    *size = static_cast<std::uint32_t>(bytes_.size());
    return mevS_OK;
  }
  mevHRESULT MEVHTTP_CALL Reset(std::uint32_t flags) override {
    FakeHttp::instance().record({.slot = "body.5", .value = flags});
    bytes_.clear();
    return mevS_OK;
  }
  mevHRESULT MEVHTTP_CALL GetData(const void** data, std::uint32_t* size) override {
    // The pointer handed out leads into bytes_, so it holds only until SetData, Reset or the last
    // Release.
    FakeHttp::instance().record({.slot = "body.6"});
    *data = bytes_.data();
    *size = static_cast<std::uint32_t>(bytes_.size());
    return mevS_OK;
  }
  mevHRESULT MEVHTTP_CALL SetData(const void* data, std::uint32_t size) override {
    // Stored first, so that the record carries the new bytes and not the previous ones.
    bytes_.assign(static_cast<const char*>(data), size);
    FakeHttp::instance().record({.slot = "body.7", .data = bytes_});
    return mevS_OK;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  ~FakeBody() = default;
  std::atomic<std::uint32_t> refs_{1};
  std::string bytes_;
};

// The client, its event container and its event point share one static object's lifetime.
template <class I>
class Lasting : public I {
 public:
  mevHRESULT MEVHTTP_CALL QueryInterface2(const mevGUID&, void** out) override {
    *out = nullptr;
    return mevE_NOINTERFACE;
  }
  // Fixed counts: nothing is tracked, and Release never reports 0, so unbalanced calls cannot end
  // these objects.
  std::uint32_t MEVHTTP_CALL AddRef() override { return 2; }
  std::uint32_t MEVHTTP_CALL Release() override { return 1; }
};

class FakePoint final : public Lasting<mevIEventPoint> {
 public:
  mevHRESULT MEVHTTP_CALL QueryInterface(const mevGUID&, void** out) override {
    *out = nullptr;
    return mevE_NOINTERFACE;
  }
  mevHRESULT MEVHTTP_CALL GetEventInterface(mevGUID* iid) override {
    *iid = guid(mevhttp::kClientEventId);
    return mevS_OK;
  }
  mevHRESULT MEVHTTP_CALL GetContainer(mevIEventContainer** out) override {
    *out = nullptr;
    return mevE_NOTIMPL;
  }
  mevHRESULT MEVHTTP_CALL Subscribe(mevIUnknown* sink, std::uint32_t* cookie) override {
    void* events = nullptr;
    // The reference gained by this query is the one FakeHttp keeps; drop_sink gives it back with
    // Release.
    if (sink->QueryInterface(guid(mevhttp::kClientEventId), &events) < 0) return mevE_FAIL;
    *cookie = 77;
    FakeHttp::instance().set_sink(static_cast<mevIHttpClientEvent*>(events), *cookie);
    return mevS_OK;
  }
  mevHRESULT MEVHTTP_CALL EnumSubscriptions(void** out) override {
    *out = nullptr;
    return mevE_NOTIMPL;
  }
  mevHRESULT MEVHTTP_CALL Unsubscribe(std::uint32_t cookie) override {
    return FakeHttp::instance().drop_sink(cookie) ? mevS_OK : mevE_NOCONNECTION;
  }
};

class FakeContainer final : public Lasting<mevIEventContainer> {
 public:
  mevHRESULT MEVHTTP_CALL QueryInterface(const mevGUID&, void** out) override {
    *out = nullptr;
    return mevE_NOINTERFACE;
  }
  mevHRESULT MEVHTTP_CALL EnumEventPoints(void** out) override {
    *out = nullptr;
    return mevE_NOTIMPL;
  }
  mevHRESULT MEVHTTP_CALL FindEventPoint(const mevGUID& iid, mevIEventPoint** out) override {
    if (!(iid == guid(mevhttp::kClientEventId))) {
      *out = nullptr;
      return mevE_NOINTERFACE;
    }
    *out = &point;
    return mevS_OK;
  }
  // A member and not a heap object, so the pointer from FindEventPoint stays good as long as the
  // container does.
  FakePoint point;
};

class FakeClient final : public Lasting<mevIHttpClient> {
 public:
  mevHRESULT MEVHTTP_CALL QueryInterface(const mevGUID& iid, void** out) override {
    FakeHttp& http = FakeHttp::instance();
    // Each query for the body interface makes a separate object, and the caller owns its single
    // reference. With give_body off the attempt is still recorded, but yields null and
    // mevE_NOINTERFACE.
    if (iid == guid(mevhttp::kBodyInterfaceId)) {
      http.record({.slot = "client.0"});
      *out = http.give_body ? static_cast<mevIHttpBody*>(new FakeBody) : nullptr;
      return *out != nullptr ? mevS_OK : mevE_NOINTERFACE;
    }
    if (iid == guid(mevhttp::kClassFactoryId) || iid == guid(mevhttp::kUnknownId)) {
      *out = static_cast<mevIHttpClient*>(this);
      return mevS_OK;
    }
    // The container is a separate member object, so the void pointer must be made from its own
    // interface type; a caller casting it back would otherwise use the wrong address.
    if (iid == guid(mevhttp::kEventContainerId)) {
      *out = static_cast<mevIEventContainer*>(&container);
      return mevS_OK;
    }
    *out = nullptr;
    return mevE_NOINTERFACE;
  }
  mevHRESULT MEVHTTP_CALL SendRequest(const char* url, const char* method, const char* headers,
                                      mevIHttpBody* body, mevHANDLE* handle) override {
    FakeHttp& http = FakeHttp::instance();
    *handle = http.give_handle ? http.next_handle() : 0;
    // The body's bytes are copied now, so later changes to the body do not alter the record. The
    // cast relies on the body being one that this fake made. A refused send is recorded too, with
    // handle 0.
    http.record({.slot = "client.4",
                 .url = url,
                 .method = method,
                 .headers = headers,
                 .data = body != nullptr ? static_cast<FakeBody*>(body)->bytes() : "",
                 .handle = *handle});
    return *handle != 0 ? mevS_OK : mevE_FAIL;
  }
  mevHRESULT MEVHTTP_CALL SetOption(mevHANDLE handle, std::uint32_t option,
                                    std::uint32_t value) override {
    FakeHttp::instance().record(
        {.slot = "client.5", .handle = handle, .option = option, .value = value});
    return mevS_OK;
  }
  mevHRESULT MEVHTTP_CALL GetOption(mevHANDLE, std::uint32_t, std::uint32_t*) override {
    return mevE_NOTIMPL;
  }
  mevHRESULT MEVHTTP_CALL IsRunning(mevHANDLE, std::uint32_t*) override { return mevE_NOTIMPL; }
  mevHRESULT MEVHTTP_CALL CloseRequest(mevHANDLE handle) override {
    FakeHttp::instance().record({.slot = "client.8", .handle = handle});
    return mevS_OK;
  }
  FakeContainer container;
};

// Never destroyed: the library's manager still unsubscribes through it at exit.
FakeClient& fake_client() {
  static mevhelp::common::NoDestructor<FakeClient> client;
  return *client;
}

}  // namespace

FakeHttp& FakeHttp::instance() {
  // Outlives static destruction for the same reason as the client: an unsubscribe at exit ends in
  // drop_sink on this object.
  static mevhelp::common::NoDestructor<FakeHttp> http;
  return *http;
}

// Leaves the sink, its cookie and the handle counter alone. A subscription made earlier therefore
// keeps working, and handles from before the reset are not given out again.
void FakeHttp::reset() {
  std::lock_guard lock(mutex_);
  calls_.clear();
  give_client = true;
  give_body = true;
  give_handle = true;
}

// Returns a copy made under the lock, so a test can walk it while other threads go on recording.
std::vector<HttpCall> FakeHttp::calls() {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<std::string> FakeHttp::slots() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const HttpCall& c : calls_) names.push_back(c.slot);
  return names;
}

mevHANDLE FakeHttp::last_handle() {
  std::lock_guard lock(mutex_);
  return last_handle_;
}

mevHRESULT FakeHttp::fire(mevHANDLE handle, std::uint32_t error, std::optional<std::string> body,
                          std::uint32_t code) {
  mevIHttpClientEvent* sink;
  {
    // The lock covers only the copy of the pointer. OnReceive may read the body, and GetData then
    // calls record(), which takes the same non-recursive mutex; holding it across the event would
    // deadlock.
    std::lock_guard lock(mutex_);
    sink = sink_;
  }
  if (sink == nullptr) return mevE_FAIL;
  // An empty string still makes a body object, of size 0; only nullopt passes a null body to the
  // sink.
  FakeBody* b = body ? new FakeBody(std::move(*body)) : nullptr;
  const mevHRESULT result = sink->OnReceive(handle, error, b, code);
  // Drops the creator's reference. A sink that took its own with AddRef keeps the body alive
  // beyond the event.
  if (b != nullptr) b->Release();
  return result;
}

bool FakeHttp::subscribed() {
  std::lock_guard lock(mutex_);
  return sink_ != nullptr;
}

void FakeHttp::record(HttpCall call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

mevHANDLE FakeHttp::next_handle() {
  std::lock_guard lock(mutex_);
  // The first handle is 0x1000, the next 0x1001. A send refused through give_handle does not come
  // here, so last_handle() still names the last one given out.
  last_handle_ = next_handle_++;
  return last_handle_;
}

void FakeHttp::set_sink(mevIHttpClientEvent* sink, std::uint32_t cookie) {
  std::lock_guard lock(mutex_);
  sink_ = sink;
  cookie_ = cookie;
}

bool FakeHttp::drop_sink(std::uint32_t cookie) {
  mevIHttpClientEvent* sink = nullptr;
  {
    std::lock_guard lock(mutex_);
    // The cookie stays stored after a drop, so the null check is what turns away a second
    // Unsubscribe(77).
    if (sink_ == nullptr || cookie != cookie_) return false;
    // Taking the pointer out under the lock lets just one of several callers release it. The
    // Release comes after unlocking, because it may destroy the sink and run code that calls back
    // into the fake.
    sink = std::exchange(sink_, nullptr);
  }
  sink->Release();
  return true;
}

}  // namespace fakes

// The requested class and interface ids are ignored: whatever is asked for, the answer is the one
// client, or null and mevE_FAIL while give_client is off.
extern "C" mevHRESULT mevDllGetClassObject(const mevGUID*, const mevGUID*, void*, void** out) {
  if (!fakes::FakeHttp::instance().give_client) {
    *out = nullptr;
    return mevE_FAIL;
  }
  *out = static_cast<mevIHttpClient*>(&fakes::fake_client());
  return mevS_OK;
}
