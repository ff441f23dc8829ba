#include "event_point.h"

#include <new>
#include <utility>
#include <vector>

#include "process_end.h"

namespace mevhttp::detail {

mevHRESULT EventContainer::QueryInterface(const mevGUID& iid, void** out) {
  if (out == nullptr) return mevE_POINTER;
  if (iid == guid(kUnknownId) || iid == guid(kEventContainerId)) {
    AddRef();
    *out = static_cast<mevIEventContainer*>(this);
    return mevS_OK;
  }
  *out = nullptr;
  return mevE_NOINTERFACE;
}

mevHRESULT EventContainer::EnumEventPoints(void** out) {
  if (out != nullptr) *out = nullptr;
  return mevE_NOTIMPL;
}

mevHRESULT EventContainer::FindEventPoint(const mevGUID& iid, mevIEventPoint** out) {
  if (out == nullptr) return mevE_POINTER;
  if (!(iid == guid(kClientEventId))) {
    *out = nullptr;
    return mevE_NOINTERFACE;
  }
  point_.AddRef();
  *out = &point_;
  return mevS_OK;
}

mevHRESULT EventPoint::QueryInterface(const mevGUID& iid, void** out) {
  if (out == nullptr) return mevE_POINTER;
  if (iid == guid(kUnknownId) || iid == guid(kEventPointId)) {
    AddRef();
    *out = static_cast<mevIEventPoint*>(this);
    return mevS_OK;
  }
  *out = nullptr;
  return mevE_NOINTERFACE;
}

mevHRESULT EventPoint::GetEventInterface(mevGUID* iid) {
  if (iid == nullptr) return mevE_POINTER;
  *iid = guid(kClientEventId);
  return mevS_OK;
}

mevHRESULT EventPoint::GetContainer(mevIEventContainer** out) {
  if (out == nullptr) return mevE_POINTER;
  container_.AddRef();
  *out = &container_;
  return mevS_OK;
}

namespace {

// Set while this thread raises events: an Unsubscribe from inside one of them cannot wait for
// the delivery that runs it.
thread_local bool delivering_here = false;
thread_local mevHANDLE delivering_handle = 0;
thread_local const void* calling_now = nullptr;  // the subscription whose event runs here

}  // namespace

mevHANDLE EventPoint::being_delivered() { return delivering_handle; }

mevHRESULT EventPoint::Subscribe(mevIUnknown* sink, std::uint32_t* cookie) {
  if (sink == nullptr || cookie == nullptr) return mevE_POINTER;
  void* events = nullptr;
  if (sink->QueryInterface(guid(kClientEventId), &events) < 0 || events == nullptr) {
    *cookie = 0;
    return static_cast<mevHRESULT>(0x80040202u);  // the sink cannot take these events
  }
  Ref<mevIHttpClientEvent> held(static_cast<mevIHttpClientEvent*>(events));
  // Nothing may leave a slot by an exception: the host is another module.
  try {
    auto subscription = std::make_shared<Subscription>();
    subscription->sink = std::move(held);
    std::lock_guard lock(mutex_);
    sinks_.emplace(next_cookie_, std::move(subscription));
    *cookie = next_cookie_++;
  } catch (const std::bad_alloc&) {  // the reference goes back with what holds it
    *cookie = 0;
    return mevE_OUTOFMEMORY;
  }
  return mevS_OK;
}

mevHRESULT EventPoint::EnumSubscriptions(void** out) {
  if (out != nullptr) *out = nullptr;
  return mevE_NOTIMPL;
}

mevHRESULT EventPoint::Unsubscribe(std::uint32_t cookie) {
  if (other_threads_stopped()) return end_after_threads_stopped(cookie);
  Ref<mevIHttpClientEvent> sink;  // given back unlocked
  std::shared_ptr<Subscription> ended;
  {
    std::unique_lock lock(mutex_);
    auto it = sinks_.find(cookie);
    if (it == sinks_.end()) return mevE_NOCONNECTION;
    ended = std::move(it->second);
    sinks_.erase(it);
    ended->active = false;
    if (!delivering_here) delivered_.wait(lock, [&] { return ended->deliveries == 0; });
    // From inside the sink's own event, the delivery gives the reference back once that
    // event has returned. Otherwise it is given back here and never by a delivery that still
    // holds the subscription, so that the sink may be destroyed as soon as this returns.
    if (ended.get() != calling_now) sink = std::move(ended->sink);
  }
  return mevS_OK;
}

// No delivery can run any more, and one that was stopped with its thread never ends: it is not
// waited for, and keeps its reference on the sink. The lock may have been held by a stopped
// thread too: then the subscription is left alone, as no event can reach it any more.
mevHRESULT EventPoint::end_after_threads_stopped(std::uint32_t cookie) {
  std::shared_ptr<Subscription> ended;  // gives the sink back, unlocked, unless a delivery holds it
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return mevS_OK;
  auto it = sinks_.find(cookie);
  if (it == sinks_.end()) return mevE_NOCONNECTION;
  ended = std::move(it->second);
  sinks_.erase(it);
  ended->active = false;
  lock.unlock();
  return mevS_OK;
}

void EventPoint::deliver(const std::vector<Event>& events) {
  std::vector<std::shared_ptr<Subscription>> now;
  {
    std::lock_guard lock(mutex_);
    now.reserve(sinks_.size());
    for (auto& [cookie, subscription] : sinks_) {
      ++subscription->deliveries;
      now.push_back(subscription);
    }
  }
  delivering_here = true;
  for (const Event& e : events) {
    delivering_handle = e.handle;
    for (const std::shared_ptr<Subscription>& s : now) {
      if (!s->active.load()) continue;
      calling_now = s.get();
      s->sink->OnReceive(e.handle, e.error, e.body, e.status);
    }
    calling_now = nullptr;
  }
  delivering_handle = 0;
  delivering_here = false;
  {
    std::lock_guard lock(mutex_);
    for (const std::shared_ptr<Subscription>& s : now) --s->deliveries;
  }
  delivered_.notify_all();
}

}  // namespace mevhttp::detail
