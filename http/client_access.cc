/*
 * Gets the HTTP component's client object and attaches or detaches event sinks on it. Subscribing
 * and unsubscribing share one path: a helper checks the client, asks it for the event container
 * and takes from that the event point for the interface id. The cookie from a subscription is what
 * ends it later.
 */
#include "http/client_access.h"

namespace {

// Finds the event point of `iid`, after the checks both subscription calls share.
mevHRESULT find_event_point(mevIHttpClient* client, const mevGUID& iid,
                            ComPtr<mevIUnknown>& factory, ComPtr<mevIEventPoint>& point) {
  if (client == nullptr) return mevE_INVALIDARG;
  static const mevGUID factory_id = mevhttp::guid(mevhttp::kClassFactoryId);
  static const mevGUID container_id = mevhttp::guid(mevhttp::kEventContainerId);
  // The factory goes into the caller's ComPtr, so its reference is held until Subscribe or
  // Unsubscribe has returned.
  if (client->QueryInterface(factory_id, factory.out()) < 0) return mevE_ABORT;
  ComPtr<mevIEventContainer> container;
  if (client->QueryInterface(container_id, container.out()) < 0 || !container) return mevE_FAIL;
  mevIEventPoint* raw = nullptr;
  if (container->FindEventPoint(iid, &raw) < 0 || raw == nullptr) return mevE_FAIL;
  // Adopts the reference without an AddRef; the ComPtr's Release balances it.
  point = ComPtr<mevIEventPoint>(raw);
  return mevS_OK;
}

}  // namespace

ComPtr<mevIHttpClient> get_http_client() {
  static const mevGUID class_id = mevhttp::guid(mevhttp::kClientClassId);
  static const mevGUID client_id = mevhttp::guid(mevhttp::kClientInterfaceId);
  // The call's code is not looked at: out starts null, so if nothing is written the ComPtr is
  // empty.
  void* out = nullptr;
  mevDllGetClassObject(&class_id, &client_id, nullptr, &out);
  return ComPtr<mevIHttpClient>(static_cast<mevIHttpClient*>(out));
}

mevHRESULT advise_sink(mevIHttpClient* client, mevIUnknown* sink, const mevGUID& iid,
                       std::uint32_t* cookie) {
  ComPtr<mevIUnknown> factory;
  ComPtr<mevIEventPoint> point;
  const mevHRESULT found = find_event_point(client, iid, factory, point);
  if (found != mevS_OK) return found;
  return point->Subscribe(sink, cookie);
}

mevHRESULT unadvise_sink(mevIHttpClient* client, const mevGUID& iid, std::uint32_t cookie) {
  ComPtr<mevIUnknown> factory;
  ComPtr<mevIEventPoint> point;
  const mevHRESULT found = find_event_point(client, iid, factory, point);
  if (found != mevS_OK) return found;
  return point->Unsubscribe(cookie);
}
