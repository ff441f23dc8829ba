#include "event_point.h"

#include <new>
#include <utility>
#include <vector>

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

mevHRESULT EventPoint::Subscribe(mevIUnknown* sink, std::uint32_t* cookie) {
  if (sink == nullptr || cookie == nullptr) return mevE_POINTER;
  void* events = nullptr;
  if (sink->QueryInterface(guid(kClientEventId), &events) < 0 || events == nullptr) {
    *cookie = 0;
    return static_cast<mevHRESULT>(0x80040202u);  // the sink cannot take these events
  }
  Ref<mevIHttpClientEvent> held(static_cast<mevIHttpClientEvent*>(events));
  std::lock_guard lock(mutex_);
  try {
    sinks_.emplace(next_cookie_, std::move(held));
  } catch (const std::bad_alloc&) {  // the reference goes back with `held`
    *cookie = 0;
    return mevE_OUTOFMEMORY;
  }
  *cookie = next_cookie_++;
  return mevS_OK;
}

mevHRESULT EventPoint::EnumSubscriptions(void** out) {
  if (out != nullptr) *out = nullptr;
  return mevE_NOTIMPL;
}

mevHRESULT EventPoint::Unsubscribe(std::uint32_t cookie) {
  Ref<mevIHttpClientEvent> sink;  // given back outside the lock
  {
    std::lock_guard lock(mutex_);
    auto it = sinks_.find(cookie);
    if (it == sinks_.end()) return mevE_NOCONNECTION;
    sink = std::move(it->second);
    sinks_.erase(it);
  }
  return mevS_OK;
}

void EventPoint::deliver(mevHANDLE handle, std::uint32_t error, mevIHttpBody* body,
                         std::uint32_t status) {
  std::vector<Ref<mevIHttpClientEvent>> now;
  {
    std::lock_guard lock(mutex_);
    now.reserve(sinks_.size());
    for (auto& [cookie, sink] : sinks_) {
      sink->AddRef();
      now.emplace_back(sink.get());
    }
  }
  for (Ref<mevIHttpClientEvent>& sink : now) {
    sink->OnReceive(handle, error, body, status);
    sink.reset();
  }
}

}  // namespace mevhttp::detail
