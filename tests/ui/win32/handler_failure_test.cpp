// A handler that throws inside a real window: the window layer must not swallow it.
#include "ui/win32/handler_failure.h"

#include "core/scripted_prompter.h"
#include "platform/win32/windows_api.h"
#include "ui/controls.h"
#include "ui/win32/form_window.h"
#include "test_window_context.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>

namespace sentrel::win32 {
namespace {

// The only button is added as "Button1", so its click handler's lookup of "Buton1" finds no such
// control; the test then looks for that name in both the box and the log.
class TFailingForm : public Form {
 public:
  TFailingForm() : Form("TFailingForm", "Failing", {.clientWidth = 200, .clientHeight = 100}) {
    auto& button = Add<Button>("Button1", "Go");
    button.SetBounds({8, 8, 80, 25});
    // As a handler that asks for a control by a mistyped name would fail.
    button.onClick = [this] { Get<Button>("Buton1"); };
  }
};

// Carries the wanted caption into the enumeration callback and brings back the matching child, or
// null when no child matches.
struct ChildSearch {
  const char* text;
  HWND found;
};

// A plain function: on 32-bit Windows the callback must be a stdcall function, which a lambda does not
// convert to.
BOOL CALLBACK MatchChildText(HWND child, LPARAM data) {
  auto* search = reinterpret_cast<ChildSearch*>(data);
  char caption[64] = {};
  ::GetWindowTextA(child, caption, sizeof caption);
  // Returning TRUE lets EnumChildWindows go on to the next child; FALSE stops it, so the first
  // child with exactly this caption wins. Captions longer than 63 characters are cut off by the
  // buffer and never match a longer text.
  if (std::string(caption) != search->text) return TRUE;
  search->found = child;
  return FALSE;
}

HWND FindChildByText(HWND parent, const char* text) {
  ChildSearch search{text, nullptr};
  ::EnumChildWindows(parent, MatchChildText, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// GetTempPathA returns the folder with a trailing backslash, so the name is appended directly.
std::string TempPath(const char* name) {
  char folder[MAX_PATH + 1] = {};
  ::GetTempPathA(sizeof folder, folder);
  return std::string(folder) + name;
}

TEST(HandlerFailureTest, AThrowingClickIsLoggedAndShownInTheToolkitErrorBox) {
  const std::string log = TempPath("sentrel-handler-failure-test.log");
  ::DeleteFileA(log.c_str());
  TestWindowContext windows;
  windows.context.failureLogPath = log;
  ScriptedPrompter& prompter = windows.prompter;
  TFailingForm form;
  FormWindow window(form, windows.context);
  ASSERT_TRUE(window.Create());
  form.Show();
  HWND button = FindChildByText(window.Handle(), "Go");
  ASSERT_NE(button, nullptr);

  ::SendMessageA(button, BM_CLICK, 0, 0);

  // Exactly one box: the failure was reported once and not swallowed.
  ASSERT_EQ(prompter.Requests().size(), 1u);
  const MessageRequest& box = prompter.Requests().front();
  EXPECT_EQ(box.kind, MessageKind::kToolkitError);
  EXPECT_EQ(box.icon, MessageIcon::kError);
  EXPECT_NE(box.text.find("Buton1"), std::string::npos) << box.text;
  std::ifstream file(log, std::ios::binary);
  std::stringstream logged;
  logged << file.rdbuf();
  EXPECT_NE(logged.str().find("TFailingForm: "), std::string::npos) << logged.str();
  EXPECT_NE(logged.str().find("Buton1"), std::string::npos) << logged.str();
  // The logged entry ends with a CRLF line end.
  EXPECT_EQ(logged.str().substr(logged.str().size() - 2), "\r\n");
  file.close();
  ::DeleteFileA(log.c_str());
}

// With showingFailure already set, as when an error box is up, a second failure shows no box and
// leaves the flag as it was.
TEST(HandlerFailureTest, AFailureWhileTheBoxIsUpIsOnlyLogged) {
  ScriptedPrompter prompter;
  WindowContext context;
  context.prompter = &prompter;
  context.showingFailure = true;
  try {
    throw std::runtime_error("second failure");
  } catch (...) {
    // Called from inside the catch block while the exception is being handled, as it would be from
    // a window handler.
    ReportHandlerFailure(context, "TFailingForm");
  }
  EXPECT_TRUE(prompter.Requests().empty());
  EXPECT_TRUE(context.showingFailure);
}

}  // namespace
}  // namespace sentrel::win32
