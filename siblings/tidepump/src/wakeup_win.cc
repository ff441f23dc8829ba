#include <windows.h>

#include <algorithm>
#include <new>

#include "wakeup.h"

namespace tidepump::detail {

// The window is message-only (HWND_MESSAGE): it is never shown and receives only what is
// posted to it, which the host's own message loop dispatches on the hooked thread. The event
// lets a host that waits on handles of its own, and run_until, wait for work.
struct Wakeup {
  HWND window = nullptr;
  HANDLE event = nullptr;
};

namespace {

constexpr UINT kRunMessage = WM_APP;

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunMessage) {
    run_posted();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HINSTANCE this_module() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&window_procedure), &module);
  return module;
}

// The window class, registered once per process and unregistered when the module goes, so
// that a later copy of the module registers its own procedure.
class WindowClass {
 public:
  WindowClass() {
    WNDCLASSEXW description = {};
    description.cbSize = sizeof description;
    description.lpfnWndProc = &window_procedure;
    description.hInstance = this_module();
    description.lpszClassName = L"tidepump.loop";
    atom_ = RegisterClassExW(&description);
  }
  ~WindowClass() {
    if (atom_ != 0) UnregisterClassW(name(), this_module());
  }
  WindowClass(const WindowClass&) = delete;
  WindowClass& operator=(const WindowClass&) = delete;

  // A class atom stands in for the class name (MAKEINTATOM, in its wide form).
  const wchar_t* name() const {
    return atom_ != 0 ? reinterpret_cast<const wchar_t*>(static_cast<ULONG_PTR>(atom_)) : nullptr;
  }

 private:
  ATOM atom_ = 0;
};

// Dispatches the thread's waiting messages, except the loop's own, which the caller (run_until)
// answers by taking the queue itself. A quit request is left for the host's own loop.
void dispatch_messages(HWND own_window) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (message.hwnd == own_window && own_window != nullptr && message.message == kRunMessage) {
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

Wakeup* wakeup_open() {
  static const WindowClass window_class;
  Wakeup* wakeup = new (std::nothrow) Wakeup;
  if (wakeup == nullptr) return nullptr;
  wakeup->event = CreateEventW(nullptr, /*bManualReset=*/TRUE, /*bInitialState=*/FALSE, nullptr);
  if (window_class.name() != nullptr) {
    wakeup->window = CreateWindowExW(0, window_class.name(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                     nullptr, this_module(), nullptr);
  }
  return wakeup;
}

void wakeup_signal(Wakeup* wakeup) {
  if (wakeup == nullptr) return;
  if (wakeup->event != nullptr) SetEvent(wakeup->event);
  if (wakeup->window != nullptr) PostMessageW(wakeup->window, kRunMessage, 0, 0);
}

void wakeup_drain(Wakeup* wakeup) {
  if (wakeup != nullptr && wakeup->event != nullptr) ResetEvent(wakeup->event);
}

void wakeup_unhook(Wakeup* wakeup) {
  if (wakeup == nullptr || wakeup->window == nullptr) return;
  DestroyWindow(wakeup->window);  // only the thread that made a window may destroy it
  wakeup->window = nullptr;
}

void wakeup_close(Wakeup* wakeup) {
  if (wakeup == nullptr) return;
  if (wakeup->event != nullptr) CloseHandle(wakeup->event);
  delete wakeup;
}

void wakeup_wait(Wakeup* wakeup, std::unique_lock<std::mutex>& lock,
                 std::condition_variable& /*arrived*/,
                 std::chrono::steady_clock::time_point until) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
  const DWORD timeout = static_cast<DWORD>(std::clamp<long long>(left.count(), 0, 0x7FFFFFFF));
  const DWORD handles = wakeup != nullptr && wakeup->event != nullptr ? 1 : 0;
  HWND own_window = wakeup != nullptr ? wakeup->window : nullptr;
  lock.unlock();
  const DWORD result = MsgWaitForMultipleObjectsEx(handles, handles != 0 ? &wakeup->event : nullptr,
                                                   timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (result == WAIT_OBJECT_0 + handles) dispatch_messages(own_window);
  lock.lock();
}

int wakeup_fd(const Wakeup* /*wakeup*/) { return -1; }

void* wakeup_event(const Wakeup* wakeup) { return wakeup != nullptr ? wakeup->event : nullptr; }

}  // namespace tidepump::detail
