/*
 * Keeps the bytes of an HTTP body in one string, bytes_, which the getters report on directly.
 * Reset and SetData zero the old content through wipe before letting it go.
 */
#include "body.h"

#include <algorithm>
#include <new>

namespace mevhttp::detail {

void wipe(std::string& s) {
  // Writing through volatile keeps the compiler from dropping the zeroing as dead stores.
  volatile char* p = s.data();
  for (std::size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

mevHRESULT Body::QueryInterface(const mevGUID& iid, void** out) {
  if (out == nullptr) return mevE_POINTER;
  if (iid == guid(kUnknownId) || iid == guid(kBodyInterfaceId)) {
    // The pointer handed out carries its own reference, which the caller must Release.
    AddRef();
    *out = static_cast<mevIHttpBody*>(this);
    return mevS_OK;
  }
  *out = nullptr;
  return mevE_NOINTERFACE;
}

mevHRESULT Body::GetSize(std::uint32_t* size) {
  if (size == nullptr) return mevE_POINTER;
  *size = static_cast<std::uint32_t>(bytes_.size());
  return mevS_OK;
}

mevHRESULT Body::Reset(std::uint32_t flags) {
  if (flags != 0) return mevE_INVALIDARG;
  wipe(bytes_);
  return mevS_OK;
}

mevHRESULT Body::GetData(const void** data, std::uint32_t* size) {
  if (data == nullptr || size == nullptr) return mevE_POINTER;
  *data = bytes_.empty() ? nullptr : bytes_.data();
  *size = static_cast<std::uint32_t>(bytes_.size());
  return mevS_OK;
}

mevHRESULT Body::SetData(const void* data, std::uint32_t size) {
  if (data == nullptr && size != 0) return mevE_POINTER;
  // Comes before assign, which may free the old buffer when it grows. After mevE_OUTOFMEMORY the
  // body is therefore empty.
  wipe(bytes_);
  try {
    if (size != 0) bytes_.assign(static_cast<const char*>(data), size);
  } catch (const std::bad_alloc&) {
    return mevE_OUTOFMEMORY;
  }
  return mevS_OK;
}

}  // namespace mevhttp::detail
