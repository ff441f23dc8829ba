// GuardedStream: the stream that XmlLite reads. It takes the document's slices through the
// encoding front and the guard and serves what they pass on, as UTF-8 after a byte-order
// mark (which also lets Wine's reader accept blanks at the start).
//
// When the guard refuses the document, the text before the fault is served first, so that
// XmlLite reports the same elements expat would before stopping; once XmlLite asks for more,
// reached() says so and the back end reports the guard's failure.
#ifndef XMLEVENTS_SRC_WIN_GUARDED_STREAM_H_
#define XMLEVENTS_SRC_WIN_GUARDED_STREAM_H_

#include <objidl.h>

#include <optional>
#include <string>

#include "../slices.h"
#include "../text_position.h"
#include "encoding_front.h"
#include "markup_guard.h"

namespace XMLEV {

class GuardedStream final : public IStream {
 public:
  explicit GuardedStream(Slices& slices) : slices_(slices) {}
  GuardedStream(const GuardedStream&) = delete;
  GuardedStream& operator=(const GuardedStream&) = delete;
  virtual ~GuardedStream() = default;

  // Whether the document was refused (or could not be read), and why.
  bool refused() const { return failure_.has_value(); }
  const ReadFailure& failure() const { return *failure_; }
  // Refused, and XmlLite has read all that came before the fault.
  bool reached() const { return reached_; }
  // The whole document was found well-formed and served.
  bool served_whole() const { return whole_ && at_ == text_.size(); }

  // IUnknown. The stream lives on the back end's stack and outlives the reader, so counting
  // references only answers them.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // ISequentialStream.
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* done) override;
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override {
    return STG_E_ACCESSDENIED;
  }
  // IStream: nothing but reading is offered.
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                   ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  // Makes more text; false when none can follow.
  bool fill();
  void refuse(const ReadFailure& why) {
    if (!failure_) failure_ = why;
  }

  Slices& slices_;
  std::optional<MarkupGuard> guard_;
  std::optional<EncodingFront> front_;
  std::string text_ = "\xEF\xBB\xBF";
  std::size_t at_ = 0;
  bool ended_ = false;
  bool whole_ = false;
  bool reached_ = false;
  std::optional<ReadFailure> failure_;
};

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_WIN_GUARDED_STREAM_H_
