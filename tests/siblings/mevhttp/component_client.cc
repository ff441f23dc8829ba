/*
 * Obtains the component's client object, subscribes a Sink to its events and turns the callbacks
 * into answers a test can wait for. send() returns a handle; OnReceive files an Answer under that
 * handle, and wait() sleeps until the entry exists. The mutex guards the map, the one place where
 * deliveries and waiting tests meet. The destructor undoes the subscription before it drops the
 * client and its own reference to the sink.
 */
#include "siblings/mevhttp/component_client.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

namespace testing_http {

using mevhttp::guid;

// Reference counted for real: the component may still hold it for a delivery under way when
// the subscription ends.
class ComponentClient::Sink final : public mevIHttpClientEvent {
 public:
  mevHRESULT MEVHTTP_CALL QueryInterface(const mevGUID& iid, void** out) override {
    if (iid == guid(mevhttp::kClientEventId) || iid == guid(mevhttp::kUnknownId)) {
      // The caller receives a reference of its own and must release it.
      AddRef();
      *out = this;
      return mevS_OK;
    }
    *out = nullptr;
    return mevE_NOINTERFACE;
  }
  mevHRESULT MEVHTTP_CALL QueryInterface2(const mevGUID&, void** out) override {
    *out = nullptr;
    return mevE_NOINTERFACE;
  }
  std::uint32_t MEVHTTP_CALL AddRef() override { return ++refs_; }
  std::uint32_t MEVHTTP_CALL Release() override {
    // The count is kept in a local because the object, refs_ included, may be gone after the
    // delete.
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  mevHRESULT MEVHTTP_CALL OnReceive(mevHANDLE handle, std::uint32_t error, mevIHttpBody* body,
                                    std::uint32_t status) override {
    // The body is copied before the lock is taken, so a large one does not hold up threads reading
    // other answers.
    std::string bytes;
    const void* data = nullptr;
    std::uint32_t size = 0;
    if (body != nullptr && body->GetData(&data, &size) == mevS_OK && size != 0) {
      bytes.assign(static_cast<const char*>(data), size);
    }
    {
      std::lock_guard lock(mutex_);
      // The first delivery creates the entry, which is what wait() looks for. A second one would
      // raise events to 2 and overwrite the rest, so a test expecting 1 notices it.
      Answer& a = answers_[handle];
      ++a.events;
      a.error = error;
      a.status = status;
      a.has_body = body != nullptr;
      a.body = std::move(bytes);
    }
    changed_.notify_all();
    return mevS_OK;
  }
  mevHRESULT MEVHTTP_CALL OnEvent(mevHANDLE, std::uint32_t, std::uint32_t, std::uint32_t,
                                  void*) override {
    return mevS_OK;
  }

  Answer wait(mevHANDLE handle, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so an answer that arrived before wait() was called
    // is returned at once. On time-out the result is a default Answer with events 0.
    changed_.wait_for(lock, limit, [&] { return answers_.contains(handle); });
    auto it = answers_.find(handle);
    return it == answers_.end() ? Answer{} : it->second;
  }
  Answer answer(mevHANDLE handle) {
    std::lock_guard lock(mutex_);
    auto it = answers_.find(handle);
    return it == answers_.end() ? Answer{} : it->second;
  }

 private:
  // Private, so that outside code can end a Sink only through Release.
  ~Sink() = default;
  // Starts at one for the reference ComponentClient holds, which its destructor gives up.
  std::atomic<std::uint32_t> refs_{1};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<mevHANDLE, Answer> answers_;
};

ComponentClient::ComponentClient() : sink_(new Sink) {
  const mevGUID class_id = guid(mevhttp::kClientClassId);
  const mevGUID client_id = guid(mevhttp::kClientInterfaceId);
  void* out = nullptr;
  // An early return here or below leaves cookie_ at 0, so ok() reports false.
  if (mevDllGetClassObject(&class_id, &client_id, nullptr, &out) != mevS_OK) return;
  client_ = static_cast<mevIHttpClient*>(out);
  void* container = nullptr;
  if (client_->QueryInterface(guid(mevhttp::kEventContainerId), &container) != mevS_OK) return;
  mevIEventPoint* point = nullptr;
  static_cast<mevIEventContainer*>(container)->FindEventPoint(guid(mevhttp::kClientEventId),
                                                              &point);
  static_cast<mevIEventContainer*>(container)->Release();
  if (point == nullptr) return;
  point->Subscribe(sink_, &cookie_);
  point->Release();
}

ComponentClient::~ComponentClient() {
  if (client_ != nullptr) {
    void* container = nullptr;
    client_->QueryInterface(guid(mevhttp::kEventContainerId), &container);
    mevIEventPoint* point = nullptr;
    if (container != nullptr) {
      static_cast<mevIEventContainer*>(container)->FindEventPoint(guid(mevhttp::kClientEventId),
                                                                  &point);
      static_cast<mevIEventContainer*>(container)->Release();
    }
    if (point != nullptr) {
      point->Unsubscribe(cookie_);
      point->Release();
    }
    client_->Release();
  }
  // Comes last; if the component still holds a reference, the sink lives on until that one is
  // released too.
  sink_->Release();
}

mevHANDLE ComponentClient::send(const std::string& url, const char* method,
                                const std::string& headers, const std::string& body) {
  void* out = nullptr;
  // The client itself is asked for the body interface, once per request.
  if (client_->QueryInterface(guid(mevhttp::kBodyInterfaceId), &out) != mevS_OK) return 0;
  auto* request_body = static_cast<mevIHttpBody*>(out);
  request_body->Reset(0);
  request_body->SetData(body.data(), static_cast<std::uint32_t>(body.size()));
  // SendRequest's result is not looked at: the handle stays 0 unless the call fills it in, and
  // that 0 tells the caller.
  mevHANDLE handle = 0;
  client_->SendRequest(url.c_str(), method, headers.c_str(), request_body, &handle);
  request_body->Release();
  return handle;
}

Answer ComponentClient::wait(mevHANDLE handle, std::chrono::milliseconds limit) {
  return sink_->wait(handle, limit);
}

Answer ComponentClient::answer(mevHANDLE handle) const { return sink_->answer(handle); }

bool ComponentClient::running(mevHANDLE handle) {
  // Reads as not running unless IsRunning sets it.
  std::uint32_t running = 0;
  client_->IsRunning(handle, &running);
  return running != 0;
}

std::string ComponentClient::fetch_text(const std::string& url) {
  const Answer a = wait(send(url));
  // A request that timed out in wait() has error 0 as well, but its status is 0, so the status
  // test turns it into an empty string.
  return a.error == 0 && a.status == 200 ? a.body : std::string();
}

}  // namespace testing_http
