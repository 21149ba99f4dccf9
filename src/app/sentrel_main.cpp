// sentrel.exe: the program's entry. Under the name of a downloaded upgrade it only hands
// over to the new version; otherwise it creates the windows in their order and runs
// them, in the saved language, until the first window closes.
#include "engine/app.h"
#include "engine/program_entry.h"
#include "lang/language_file.h"
#include "platform/win32/win32_platform.h"
#include "ui/program_windows.h"
#include "ui/win32/win32_ui.h"

#include <chrono>
#include <thread>

int main() {
  sentrel::Win32Platform platform;
  if (sentrel::BeginStart(platform.GetFileSystem()) == sentrel::StartKind::kUpgradeHandoff) {
    return sentrel::RunUpgradeHandoff(platform,
                                      [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
  }
  sentrel::win32::Win32Ui ui;
  sentrel::App app(platform, ui.GetPrompter());
  ui.Attach(app);
  sentrel::ProgramWindows windows(app);
  if (!windows.Create()) return app.ExitCode();
  // After every window exists, so the file also replaces the texts the windows set while
  // they were created.
  sentrel::ApplySavedLanguage(app, windows);
  return ui.Run(app, windows);
}
