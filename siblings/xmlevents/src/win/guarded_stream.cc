/*
 * Serves the guarded text to XmlLite on demand. Read copies from text_ and, when it is used up,
 * calls fill, which pulls slices through front_ and guard_ until they yield text or the document
 * ends. A failure is stored at once but reported by Read only when no text is left to give.
 */
#include "guarded_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace XMLEV {

HRESULT STDMETHODCALLTYPE GuardedStream::QueryInterface(REFIID id, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(ISequentialStream)) ||
      IsEqualIID(id, __uuidof(IStream))) {
    *object = static_cast<IStream*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE GuardedStream::Read(void* buffer, ULONG size, ULONG* done) {
  // Called from XmlLite's code: nothing may be thrown through it.
  ULONG given = 0;
  try {
    while (given < size) {
      if (at_ == text_.size()) {
        // The front adds to text_, so what was served is dropped and at_ goes back to 0 first.
        text_.clear();
        at_ = 0;
        if (!fill()) break;
        continue;
      }
      const std::size_t n = std::min<std::size_t>(size - given, text_.size() - at_);
      std::memcpy(static_cast<char*>(buffer) + given, text_.data() + at_, n);
      at_ += n;
      given += static_cast<ULONG>(n);
    }
  } catch (const std::bad_alloc&) {
    refuse(ReadFailure{"out of memory", {}});
  }
  if (done != nullptr) *done = given;
  // A read that still gave some bytes succeeds; the next one, giving none, reports the failure.
  if (given == 0 && failure_) {
    reached_ = true;
    return E_FAIL;
  }
  return given == size ? S_OK : S_FALSE;
}

bool GuardedStream::fill() {
  if (ended_) return false;
  // A piece may yield nothing, as while the front waits for the end of a declaration.
  for (std::string_view piece; text_.empty();) {
    if (!slices_.next(piece)) {
      ended_ = true;
      if (slices_.read_failed()) {
        refuse(ReadFailure{slices_.read_error(), {}});
        return false;
      }
      if (!guard_) {  // an empty document
        guard_.emplace(0);
        front_.emplace(Slices::Family::kBytes, false, *guard_);
      }
      if (front_->finish(text_)) {
        whole_ = true;
      } else {
        refuse(guard_->failure());
      }
      return !text_.empty();
    }
    if (!guard_) {  // the first piece: a byte-order mark, when there is one, is all of it
      // The guard must exist first, because the front keeps a reference to it.
      guard_.emplace(slices_.has_bom() ? 1 : 0);
      front_.emplace(slices_.family(), slices_.has_bom(), *guard_);
      if (slices_.has_bom()) continue;
    }
    if (!front_->feed(piece, text_)) {
      ended_ = true;
      refuse(guard_->failure());
      return !text_.empty();
    }
  }
  return true;
}

}  // namespace XMLEV
