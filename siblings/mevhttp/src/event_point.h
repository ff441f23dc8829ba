// The event-point container and the one event point of mevIHttpClientEvent.
#ifndef MEVHTTP_SRC_EVENT_POINT_H_
#define MEVHTTP_SRC_EVENT_POINT_H_

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "com_object.h"

namespace mevhttp::detail {

class EventPoint;

class EventContainer final : public LastingObject<mevIEventContainer> {
 public:
  explicit EventContainer(EventPoint& point) : point_(point) {}
  mevHRESULT MEVHTTP_CALL QueryInterface(const mevGUID& iid, void** out) override;
  mevHRESULT MEVHTTP_CALL EnumEventPoints(void** out) override;
  mevHRESULT MEVHTTP_CALL FindEventPoint(const mevGUID& iid, mevIEventPoint** out) override;

 private:
  EventPoint& point_;
};

class EventPoint final : public LastingObject<mevIEventPoint> {
 public:
  EventPoint() : container_(*this) {}

  mevHRESULT MEVHTTP_CALL QueryInterface(const mevGUID& iid, void** out) override;
  mevHRESULT MEVHTTP_CALL GetEventInterface(mevGUID* iid) override;
  mevHRESULT MEVHTTP_CALL GetContainer(mevIEventContainer** out) override;
  mevHRESULT MEVHTTP_CALL Subscribe(mevIUnknown* sink, std::uint32_t* cookie) override;
  mevHRESULT MEVHTTP_CALL EnumSubscriptions(void** out) override;
  mevHRESULT MEVHTTP_CALL Unsubscribe(std::uint32_t cookie) override;

  EventContainer& container() { return container_; }

  struct Event {
    mevHANDLE handle;
    std::uint32_t error;
    mevIHttpBody* body;
    std::uint32_t status;
  };

  // Raises OnReceive for each event, in order, on every sink subscribed now, outside every
  // lock of the component. An Unsubscribe on another thread meanwhile waits until this is done.
  void deliver(const std::vector<Event>& events);
  // One event alone.
  void deliver(mevHANDLE handle, std::uint32_t error, mevIHttpBody* body, std::uint32_t status) {
    deliver(std::vector<Event>{{handle, error, body, status}});
  }

  // The request whose OnReceive the calling thread is raising now, or 0.
  static mevHANDLE being_delivered();

 private:
  mevHRESULT end_after_threads_stopped(std::uint32_t cookie);

  struct Subscription {
    Ref<mevIHttpClientEvent> sink;
    std::atomic<bool> active{true};  // false once unsubscribed: the sink gets nothing more
    int deliveries = 0;              // deliveries to it under way (guarded by mutex_)
  };

  EventContainer container_;
  std::mutex mutex_;
  std::condition_variable delivered_;
  std::uint32_t next_cookie_ = 1;
  std::map<std::uint32_t, std::shared_ptr<Subscription>> sinks_;
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_EVENT_POINT_H_
