/*
 * Runs the event loop and a non-blocking pass over pending messages. Both send each message
 * through Dispatch, which gives messages for windows under a registered form to the dialog manager
 * before normal translation.
 */
#include "ui/win32/message_loop.h"

namespace sentrel::win32 {

int MessageLoop::Run() {
  MSG message = {};
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) Dispatch(message);
  // GetMessageA answers 0 for the quit message and -1 on error, and both end the loop; a quit
  // message carries the exit code in wParam.
  return static_cast<int>(message.wParam);
}

void MessageLoop::PumpPending() {
  MSG message = {};
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    Dispatch(message);
  }
}

void MessageLoop::Dispatch(MSG& message) {
  HWND root = message.hwnd != nullptr ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (root != nullptr && context_.forms.count(root) != 0 && ::IsDialogMessageA(root, &message)) return;
  ::TranslateMessage(&message);
  ::DispatchMessageA(&message);
}

}  // namespace sentrel::win32
