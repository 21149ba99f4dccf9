// A language file applied while the program's windows are on the screen: every label,
// button and check box that the file names shows its new caption at once.
#include "core/message_table.h"
#include "core/scripted_prompter.h"
#include "engine/app.h"
#include "lang/language_file.h"
#include "lang/language_layout.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"
#include "ui/form.h"
#include "ui/program_windows.h"
#include "ui/win32/form_window.h"
#include "test_window_context.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace sentrel::win32 {
namespace {

struct TextSearch {
  std::string text;
  std::string windowClass;
  bool found = false;
};

BOOL CALLBACK MatchText(HWND child, LPARAM data) {
  auto* search = reinterpret_cast<TextSearch*>(data);
  char text[512] = {};
  ::GetWindowTextA(child, text, sizeof text);
  if (search->text != text) return TRUE;
  char windowClass[64] = {};
  ::GetClassNameA(child, windowClass, sizeof windowClass);
  search->windowClass = windowClass;
  search->found = true;
  return FALSE;
}

// The class of the native control under form that shows text; empty when none does.
std::string ClassShowing(HWND form, const std::string& text) {
  TextSearch search{text, "", false};
  ::EnumChildWindows(form, MatchText, reinterpret_cast<LPARAM>(&search));
  return search.found ? search.windowClass : std::string();
}

TEST(LanguageReadbackTest, TheWindowsOnTheScreenShowTheFileTextsAtOnce) {
  Win32Platform platform;
  ScriptedPrompter prompter;
  App app(platform, prompter);
  ProgramWindows windows(app);
  ASSERT_TRUE(windows.Create());

  TestWindowContext windowContext;
  std::vector<std::unique_ptr<FormWindow>> shown;
  for (Form* form : windows.Windows()) {
    shown.push_back(std::make_unique<FormWindow>(*form, windowContext.context));
    ASSERT_TRUE(shown.back()->Create()) << form->DesignName();
  }

  std::string text = "begin():\r\n";
  int n = 0;
  for (const LanguageControl& control : LanguageControls())
    text += "Z" + std::to_string(n++) + " " + control.name + "\r\n";
  for (int index : LanguageMessageOrder()) text += "M" + std::to_string(index) + "\r\n";
  text += "\r\n";
  MemoryStream stream(text);
  const LanguageResult result = ApplyLanguageStream(stream, LanguageFormsOf(windows), app.Messages());
  ASSERT_TRUE(result.begun);
  EXPECT_FALSE(result.endedEarly);

  const LanguageForms forms = LanguageFormsOf(windows);
  n = 0;
  int seen = 0;
  for (const LanguageControl& control : LanguageControls()) {
    const std::string caption = "Z" + std::to_string(n++) + " " + control.name;
    Form* form = forms[static_cast<int>(control.window)];
    SCOPED_TRACE(form->DesignName() + "." + control.name);
    EXPECT_EQ(form->Find(control.name)->Caption(), caption);
    const auto window =
        std::find_if(shown.begin(), shown.end(), [form](const auto& w) { return &w->GetForm() == form; });
    // The two windows that are never shown have no native side; menu items show theirs
    // when their menu opens.
    if (window == shown.end() || form->Find(control.name)->Kind() == ControlKind::kMenuItem) continue;
    const std::string windowClass = ClassShowing((*window)->Handle(), caption);
    EXPECT_TRUE(windowClass == "Button" || windowClass == "Static") << "'" << windowClass << "'";
    ++seen;
  }
  EXPECT_EQ(seen, 84 - 7 - 6);
}

}  // namespace
}  // namespace sentrel::win32
