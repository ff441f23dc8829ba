/*
 * Serves the hooked thread with a plain message loop, so queued callables can run here only
 * through what message dispatch sets off. A window of the test's own shares that loop and counts
 * the messages that reach it.
 */
#include <tidepump/tidepump.h>
#include <windows.h>

#include "host_loop.h"

namespace host_loop {
namespace {

int dispatched = 0;

LRESULT CALLBACK foreign_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_APP + 7) {
    ++dispatched;
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND foreign_window() {
  // Created on the first call and then kept. A window belongs to the thread that creates it, so
  // the first post must come from the thread whose loop is under test.
  static const HWND window = [] {
    WNDCLASSEXW description = {};
    description.cbSize = sizeof description;
    description.lpfnWndProc = &foreign_procedure;
    description.hInstance = GetModuleHandleW(nullptr);
    description.lpszClassName = L"tidepump_test.foreign";
    RegisterClassExW(&description);
    return CreateWindowExW(0, description.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           description.hInstance, nullptr);
  }();
  return window;
}

}  // namespace

bool wakeup_is_set() {
  HANDLE event = tidepump::wakeup_event();
  return event != nullptr && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

bool run(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // MWMO_INPUTAVAILABLE also returns for messages already seen but still queued; without it the
    // wait could sleep past them until the 10 ms run out.
    MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

bool post_foreign_message() { return PostMessageW(foreign_window(), WM_APP + 7, 0, 0) != 0; }

int foreign_messages_dispatched() { return dispatched; }

}  // namespace host_loop
