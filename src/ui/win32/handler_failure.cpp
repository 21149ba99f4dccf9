/*
 * Turns the exception being handled into text and writes it, with a timestamp and the place it
 * came from, to the debugger and to an append-only log file. It then shows the text in an error
 * box, and a flag stops a second box from opening while the first is still up.
 */
#include "ui/win32/handler_failure.h"

#include "core/prompter.h"
#include "engine/fixed_texts.h"
#include "platform/win32/unique_handle.h"
#include "ui/win32/fixed_texts.h"

#include <exception>
#include <string>

namespace sentrel::win32 {
namespace {

// Rethrows the exception being handled to read its text, so it may only be called inside a catch
// block; exceptions not derived from std::exception get the fixed unknown-failure text.
std::string FailureText() {
  try {
    throw;
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (...) {
    return std::string(fixed_text::kUnknownFailure);
  }
}

// Appended, so that the failures of earlier runs stay; a log that cannot be written is
// passed over, the debugger's output still has the line.
void AppendLine(const std::string& path, const std::string& line) {
  // An empty path turns file logging off.
  if (path.empty()) return;
  // OPEN_ALWAYS creates the log on first use, and the sharing flags let other processes read or
  // append while it is open.
  UniqueFileHandle file(::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  const std::string text = line + "\r\n";
  DWORD written = 0;
  ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string TimeStamp() {
  SYSTEMTIME now = {};
  ::GetLocalTime(&now);
  // 32 characters hold the 19 of the stamp and its terminator.
  char text[32] = {};
  ::wsprintfA(text, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
              now.wSecond);
  return text;
}

}  // namespace

void ReportHandlerFailure(WindowContext& context, std::string_view where) noexcept {
  try {
    const std::string what = FailureText();
    const std::string line = TimeStamp() + " " + std::string(where) + ": " + what;
    ::OutputDebugStringA((line + "\n").c_str());
    AppendLine(context.failureLogPath, line);
    // The flag stops reentry: handlers run by the box's own message loop that fail meanwhile still
    // get here, are logged and return.
    if (context.prompter == nullptr || context.showingFailure) return;
    context.showingFailure = true;
    context.prompter->Show(ToolkitErrorBox(what, std::string(fixed_text::kApplicationTitle)));
    context.showingFailure = false;
  } catch (...) {
    // Reset here too, so that a throwing Show does not silence every later box.
    context.showingFailure = false;
  }
}

}  // namespace sentrel::win32
