// The event-point container and the one event point of mevIHttpClientEvent.
#ifndef MEVHTTP_SRC_EVENT_POINT_H_
#define MEVHTTP_SRC_EVENT_POINT_H_

#include <cstdint>
#include <map>
#include <mutex>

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

  // Raises OnReceive on every sink subscribed now, outside every lock of the component.
  void deliver(mevHANDLE handle, std::uint32_t error, mevIHttpBody* body, std::uint32_t status);

 private:
  EventContainer container_;
  std::mutex mutex_;
  std::uint32_t next_cookie_ = 1;
  std::map<std::uint32_t, Ref<mevIHttpClientEvent>> sinks_;
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_EVENT_POINT_H_
