// Work that another thread posts runs on the window thread at its next message loop pass,
// with nobody calling the App's pump: the event loop, waiting in GetMessage, is woken.
#include "engine/app.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"
#include "ui/win32/win32_ui.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace sentrel::win32 {
namespace {

TEST(UiThreadWakerTest, WorkPostedFromAnotherThreadRunsOnTheWindowThreadInOrder) {
  Win32Platform platform;
  Win32Ui ui;
  App app(platform, ui.GetPrompter());
  ui.Attach(app);
  const DWORD windowThread = ::GetCurrentThreadId();
  std::vector<int> ran;
  std::vector<DWORD> threads;

  std::thread worker([&] {
    for (int item = 1; item <= 3; ++item) {
      app.PostToUiThread([&, item] {
        ran.push_back(item);
        threads.push_back(::GetCurrentThreadId());
        if (item == 3) ::PostQuitMessage(0);
      });
    }
  });
  // A quit that never comes would hang the loop: a timer ends it after ten seconds.
  const UINT_PTR guard = ::SetTimer(nullptr, 0, 10000, nullptr);
  MSG message = {};
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER && message.wParam == guard) break;
    ::DispatchMessageA(&message);
  }
  ::KillTimer(nullptr, guard);
  worker.join();

  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  for (DWORD thread : threads) EXPECT_EQ(thread, windowThread);
}

}  // namespace
}  // namespace sentrel::win32
