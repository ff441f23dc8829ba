// mevhttp: the client's HTTP component, with COM-style interfaces.
//
// The host obtains the client object with mevDllGetClassObject, subscribes an event sink
// (mevIHttpClientEvent) through the client's event-point container, and starts requests
// with mevIHttpClient::SendRequest. Every started request ends with exactly one OnReceive
// on the component's event thread: error 0 and the HTTP status on success; otherwise
// libcurl's error code (7 refused, 28 timed out, 55 sending failed, 56 receiving failed or
// reset, 60 bad peer certificate, 23 body over the limit, 42 ended by the caller...) and no
// body.
//
// On Linux every connection sends TCP keep-alive probes once it has been idle for 60 s, then
// every 10 s: a peer that answers none of 3 probes, or leaves sent data unacknowledged for
// 60 + 3 x 10 s, is gone (a dropped link, a dead NAT), and its requests end with error 55 or
// 56 (Windows: see below). A live server that is only slow to answer (a long poll) answers the
// probes and is waited for as long as it takes; a request that must not wait that long is
// bounded by kOptionConnectTimeout or ended with CloseRequest. set_keepalive changes the two
// times.
//
// On Linux the component's threads end when the process's static objects are destroyed (also
// when that happens inside an event, on the event thread); events still queued then are
// dropped. On Windows they are left to the process's end, which stops them where they are
// before the DLLs' objects go: Unsubscribe and CloseRequest called from then on (from a DLL's
// detach) wait for no thread, and end nothing that the process's end does not.
//
//   mevIHttpClient* client = nullptr;
//   mevDllGetClassObject(&class_id, &client_id, nullptr, reinterpret_cast<void**>(&client));
//   mevIHttpBody* body = nullptr;
//   client->QueryInterface(mevhttp::guid(mevhttp::kBodyInterfaceId), (void**)&body);
//   body->Reset(0);
//   body->SetData(data, size);
//   std::uintptr_t handle = 0;
//   client->SendRequest("http://127.0.0.1:8080/x", "POST", "Accept: */*", body, &handle);
//
// Results are signed 32-bit, negative meaning failure. Every interface keeps its slot order.
//
// The transfers run on the system's HTTP stack: libcurl on Linux, WinHTTP (asynchronous) on
// Windows, with the same error codes: the Windows back end names WinHTTP's failures with
// libcurl's codes. Where the two differ:
// - a body cut short by a close in good order is 18 on Linux; WinHTTP cannot tell such a close
//   from a reset, and Windows says 56 for both (also where Wine reports the short body as
//   complete: the received bytes are held against Content-Length);
// - HTTPS peers are verified against the system's CAs, or, when the environment variable
//   SSL_CERT_FILE names a PEM file, against its CAs alone (a file that cannot be read: 77);
//   Linux reads SSL_CERT_DIR as well. On Windows the server's chain is checked against the
//   file before the request's body goes out; its headers may already have gone under Wine;
// - proxies come from the usual environment variables on Linux, from the system's proxy
//   settings (automatic configuration included) on Windows;
// - on Windows every connection sends TCP keep-alive probes after a minute of silence, one
//   every ten seconds, so that a vanished peer ends the request with an error; WinHTTP offers
//   them from Windows 10 2004 on (not under Wine 8), and there a vanished peer is found only
//   through option 317.
#ifndef MEVHTTP_MEVHTTP_H_
#define MEVHTTP_MEVHTTP_H_

#include <mevhttp/guid.h>
#include <mevhttp/mevhttp_export.h>

#include <chrono>
#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define MEVHTTP_CALL __stdcall
#else
#define MEVHTTP_CALL
#endif

using mevHRESULT = std::int32_t;
using mevHANDLE = std::uintptr_t;  // names one request; 0 is never a request

inline constexpr mevHRESULT mevS_OK = 0;
inline constexpr mevHRESULT mevS_FALSE = 1;
inline constexpr mevHRESULT mevE_NOTIMPL = static_cast<mevHRESULT>(0x80004001u);
inline constexpr mevHRESULT mevE_NOINTERFACE = static_cast<mevHRESULT>(0x80004002u);
inline constexpr mevHRESULT mevE_POINTER = static_cast<mevHRESULT>(0x80004003u);
inline constexpr mevHRESULT mevE_ABORT = static_cast<mevHRESULT>(0x80004004u);
inline constexpr mevHRESULT mevE_FAIL = static_cast<mevHRESULT>(0x80004005u);
inline constexpr mevHRESULT mevE_OUTOFMEMORY = static_cast<mevHRESULT>(0x8007000Eu);
inline constexpr mevHRESULT mevE_INVALIDARG = static_cast<mevHRESULT>(0x80070057u);
inline constexpr mevHRESULT mevE_NOCONNECTION = static_cast<mevHRESULT>(0x80040200u);

// Option of SetOption: the connection time-out in seconds. A connection that is not made
// within it, or that then brings no data for that long, ends the request with error 28.
namespace mevhttp {
inline constexpr std::uint32_t kOptionConnectTimeout = 317;
}  // namespace mevhttp

struct mevIUnknown {
  virtual mevHRESULT MEVHTTP_CALL QueryInterface(const mevGUID& iid, void** out) = 0;   // 0
  virtual mevHRESULT MEVHTTP_CALL QueryInterface2(const mevGUID& iid, void** out) = 0;  // 1
  virtual std::uint32_t MEVHTTP_CALL AddRef() = 0;                                      // 2
  virtual std::uint32_t MEVHTTP_CALL Release() = 0;                                     // 3

 protected:
  // Every interface's destructor is protected and not virtual (the slots stay as they are):
  // objects end through Release, never through delete on an interface pointer.
  ~mevIUnknown() = default;
};

// A byte buffer: a request body on the way out, the received bytes on the way in.
struct mevIHttpBody : mevIUnknown {
  // 4: the byte count held.
  virtual mevHRESULT MEVHTTP_CALL GetSize(std::uint32_t* size) = 0;
  // 5: empties the buffer (wiping what it held); `flags` must be 0.
  virtual mevHRESULT MEVHTTP_CALL Reset(std::uint32_t flags) = 0;
  // 6: the bytes held; valid while the body lives and is not changed. Null and 0 when empty.
  virtual mevHRESULT MEVHTTP_CALL GetData(const void** data, std::uint32_t* size) = 0;
  // 7: replaces the bytes with a copy of `size` bytes from `data` (null only with size 0).
  virtual mevHRESULT MEVHTTP_CALL SetData(const void* data, std::uint32_t size) = 0;

 protected:
  ~mevIHttpBody() = default;
};

// The event sink a host subscribes. Events run on the component's event thread, one at a time.
struct mevIHttpClientEvent : mevIUnknown {
  // 4: the one answer of request `handle`. `body` is null when nothing was received (and on
  // every error); it is valid during the call only (AddRef to keep it).
  virtual mevHRESULT MEVHTTP_CALL OnReceive(mevHANDLE handle, std::uint32_t error,
                                            mevIHttpBody* body, std::uint32_t status) = 0;
  // 5: reserved for further events; the component does not raise it.
  virtual mevHRESULT MEVHTTP_CALL OnEvent(mevHANDLE handle, std::uint32_t kind, std::uint32_t a,
                                          std::uint32_t b, void* data) = 0;

 protected:
  ~mevIHttpClientEvent() = default;
};

struct mevIEventPoint;

// The event-point container (query the client with kEventContainerId).
struct mevIEventContainer : mevIUnknown {
  // 4: not offered (mevE_NOTIMPL).
  virtual mevHRESULT MEVHTTP_CALL EnumEventPoints(void** out) = 0;
  // 5: the event point of the event interface `iid` (kClientEventId), with one reference.
  virtual mevHRESULT MEVHTTP_CALL FindEventPoint(const mevGUID& iid, mevIEventPoint** out) = 0;

 protected:
  ~mevIEventContainer() = default;
};

struct mevIEventPoint : mevIUnknown {
  // 4: the event interface id served.
  virtual mevHRESULT MEVHTTP_CALL GetEventInterface(mevGUID* iid) = 0;
  // 5: the container, with one reference.
  virtual mevHRESULT MEVHTTP_CALL GetContainer(mevIEventContainer** out) = 0;
  // 6: subscribes `sink` (the point holds a reference until Unsubscribe); never cookie 0.
  virtual mevHRESULT MEVHTTP_CALL Subscribe(mevIUnknown* sink, std::uint32_t* cookie) = 0;
  // 7: not offered (mevE_NOTIMPL).
  virtual mevHRESULT MEVHTTP_CALL EnumSubscriptions(void** out) = 0;
  // 8: ends the subscription `cookie` (mevE_NOCONNECTION when there is none). No event
  // reaches the sink once this has returned: an event being delivered to it on another
  // thread is waited for, so the sink may be destroyed as soon as this returns. Called from
  // inside one of the sink's own events it does not wait (that event goes on), and no
  // further event reaches the sink.
  virtual mevHRESULT MEVHTTP_CALL Unsubscribe(std::uint32_t cookie) = 0;

 protected:
  ~mevIEventPoint() = default;
};

struct mevIHttpClient : mevIUnknown {
  // 0 also answers kBodyInterfaceId with a new, empty body object (one reference),
  // kClassFactoryId and kClientInterfaceId with the client, kEventContainerId with the
  // event-point container.
  //
  // 4: starts a request. Copies every input; `headers` is lines separated by CR LF or LF;
  // `body` may be null. Only http and https URLs are fetched (others end with error 1).
  // *handle is the request's non-zero name, or 0 with a negative result.
  virtual mevHRESULT MEVHTTP_CALL SendRequest(const char* url, const char* method,
                                              const char* headers, mevIHttpBody* body,
                                              mevHANDLE* handle) = 0;
  // 5: sets an option of a request (kOptionConnectTimeout). Takes effect at once, also on a
  // request under way. mevE_INVALIDARG for an unknown option or request.
  virtual mevHRESULT MEVHTTP_CALL SetOption(mevHANDLE handle, std::uint32_t option,
                                            std::uint32_t value) = 0;
  // 6: reads an option of a request that is under way.
  virtual mevHRESULT MEVHTTP_CALL GetOption(mevHANDLE handle, std::uint32_t option,
                                            std::uint32_t* value) = 0;
  // 7: *running is 1 while the request is under way, and 0 soon after its OnReceive returned.
  virtual mevHRESULT MEVHTTP_CALL IsRunning(mevHANDLE handle, std::uint32_t* running) = 0;
  // 8: ends a request and releases what it held. A finished request holds nothing any more
  // (mevS_FALSE); one under way is stopped and gets its OnReceive with error 42.
  virtual mevHRESULT MEVHTTP_CALL CloseRequest(mevHANDLE handle) = 0;

 protected:
  ~mevIHttpClient() = default;
};

// The client object for class kClientClassId and interface kClientInterfaceId (or
// kClassFactoryId), with one reference in *out. `reserved` must be null.
extern "C" MEVHTTP_API mevHRESULT mevDllGetClassObject(const mevGUID* class_id, const mevGUID* iid,
                                                       void* reserved, void** out);

namespace mevhttp {

// Host side. The length of the "second" of kOptionConnectTimeout (default 1 s): a test may
// shorten it so that a 120-second time-out passes quickly. Applies to requests started after.
MEVHTTP_API void set_timeout_unit(std::chrono::milliseconds unit);

// Host side. The largest body a request may receive (default 256 MiB); a longer one ends the
// request with error 23 and no body. Applies to requests started after.
MEVHTTP_API void set_body_limit(std::size_t bytes);

// Host side. The TCP keep-alive of connections: the idle time before the first probe
// (default 60 s) and the time between probes (default 10 s), each at least 1 s; a peer is
// gone after idle + 3 x interval without a sign of life. A test may shorten them. Applies to
// connections opened after. Linux only: WinHTTP keeps its own times.
MEVHTTP_API void set_keepalive(std::chrono::seconds idle, std::chrono::seconds interval);

}  // namespace mevhttp

#endif  // MEVHTTP_MEVHTTP_H_
