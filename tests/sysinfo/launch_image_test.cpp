/*
 * Tests ResolveLaunchImage, which turns a launch command into the path of the file it starts, and
 * ExpandVariables. A LaunchContext supplies the Windows and system folders, a variable lookup and
 * an existence check, all built here from a fixed set of files. The cases cover quoting, unquoted
 * paths with spaces, variables and kernel-style prefixes, bare names completed with a default
 * extension, and rundll32 and cmd wrappers whose target is their argument.
 */
#include "sysinfo/launch_image.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace sentrel {
namespace {

// The lookup knows four variable names and returns nothing for others; exists answers from the
// given set, so each test chooses which paths count as present.
LaunchContext Context(std::set<std::string> files) {
  LaunchContext context;
  context.windowsFolder = "C:\\Windows";
  context.systemFolder = "C:\\Windows\\system32";
  context.variable = [](std::string_view name) -> std::optional<std::string> {
    if (name == "SystemRoot" || name == "windir") return "C:\\Windows";
    if (name == "ProgramFiles") return "C:\\Program Files";
    if (name == "APPDATA") return "C:\\Users\\u\\AppData\\Roaming";
    return std::nullopt;
  };
  context.exists = [files = std::move(files)](const std::string& path) { return files.contains(path); };
  return context;
}

TEST(LaunchImageTest, ResolvesTheImageAsTheSystemWould) {
  const LaunchContext context = Context({
      "C:\\Program Files\\My App\\app.exe",
      "C:\\Program Files\\My App\\Run Me",
      "C:\\Windows\\system32\\notepad.exe",
      "C:\\Windows\\regedit.exe",
      "C:\\Windows\\system32\\rundll32.exe",
      "C:\\Windows\\system32\\cmd.exe",
  });
  // Points to note: an unquoted path with spaces resolves to the existing file, as with "Run Me
  // -x". The missing gone.exe still ends before its arguments. The third column only sets the
  // extension added to bare names, so msv1_0 becomes a .dll. "cmd /c start" yields start.exe
  // though no such file is present. Nested cmd and rundll32 wrappers are unwrapped to the final
  // DLL, and blank text gives an empty image.
  const struct {
    const char* launch;
    const char* image;
    const char* extension;
  } cases[] = {
      {"\"C:\\Program Files\\My App\\app.exe\" /tray", "C:\\Program Files\\My App\\app.exe", ".exe"},
      {"C:\\Program Files\\My App\\app.exe /tray", "C:\\Program Files\\My App\\app.exe", ".exe"},
      {"C:\\Program Files\\My App\\Run Me -x", "C:\\Program Files\\My App\\Run Me", ".exe"},
      {"C:\\Program Files\\Gone Away\\gone.exe -s", "C:\\Program Files\\Gone Away\\gone.exe", ".exe"},
      {"C:\\Program Files\\My App\\app /tray", "C:\\Program Files\\My App\\app.exe", ".exe"},
      {"%ProgramFiles%\\My App\\app.exe", "C:\\Program Files\\My App\\app.exe", ".exe"},
      {"%APPDATA%\\x.exe", "C:\\Users\\u\\AppData\\Roaming\\x.exe", ".exe"},
      {"%Unknown%\\x.exe", "%Unknown%\\x.exe", ".exe"},
      {"\\SystemRoot\\System32\\drivers\\evil.sys", "C:\\Windows\\System32\\drivers\\evil.sys", ".exe"},
      {"\\??\\C:\\Tools\\drv.sys", "C:\\Tools\\drv.sys", ".exe"},
      {"system32\\drivers\\null.sys", "C:\\Windows\\system32\\drivers\\null.sys", ".exe"},
      {"System32\\svchost.exe -k netsvcs", "C:\\Windows\\system32\\svchost.exe", ".exe"},
      {"%SystemRoot%\\system32\\svchost.exe -k netsvcs", "C:\\Windows\\system32\\svchost.exe", ".exe"},
      {"notepad.exe C:\\x.txt", "C:\\Windows\\system32\\notepad.exe", ".exe"},
      {"regedit", "C:\\Windows\\regedit.exe", ".exe"},
      {"autochk *", "C:\\Windows\\system32\\autochk.exe", ".exe"},
      {"msv1_0", "C:\\Windows\\system32\\msv1_0.dll", ".dll"},
      {"rundll32.exe C:\\Evil\\payload.dll,Start now", "C:\\Evil\\payload.dll", ".exe"},
      {"rundll32 \"C:\\Evil Folder\\p.dll\",Start", "C:\\Evil Folder\\p.dll", ".exe"},
      {"rundll32.exe shell32.dll,Control_RunDLL", "C:\\Windows\\system32\\shell32.dll", ".exe"},
      {"rundll32.exe", "C:\\Windows\\system32\\rundll32.exe", ".exe"},
      {"cmd.exe /q /c \"C:\\Program Files\\My App\\app.exe\" -x", "C:\\Program Files\\My App\\app.exe", ".exe"},
      {"cmd /c start", "C:\\Windows\\system32\\start.exe", ".exe"},
      {"cmd.exe /c cmd.exe /c rundll32.exe C:\\a.dll,X", "C:\\a.dll", ".exe"},
      {"  \"C:\\Unclosed\\quote.exe", "C:\\Unclosed\\quote.exe", ".exe"},
      {"", "", ".exe"},
      {"   ", "", ".exe"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveLaunchImage(c.launch, context, c.extension), c.image) << c.launch;
  }
}

TEST(LaunchImageTest, TheTextEndsAtItsFirstNul) {
  const LaunchContext context = Context({});
  using namespace std::string_literals;
  // The text is read only up to its first NUL, so the second path after it does not count.
  EXPECT_EQ(ResolveLaunchImage("C:\\a.exe\0C:\\b.exe"s, context), "C:\\a.exe");
}

TEST(LaunchImageTest, ExpandsKnownVariablesAndKeepsTheOthers) {
  const LaunchContext context = Context({});
  // Only known names between percent signs are replaced, and unknown ones keep their percents. The
  // closing percent of an unknown name can open the next name: "%x%windir%" gives "%xC:\Windows".
  // A lone "%" and an empty "%%" stay literal.
  const std::pair<const char*, const char*> cases[] = {
      {"%windir%\\a", "C:\\Windows\\a"},
      {"100%", "100%"},
      {"%x%windir%", "%xC:\\Windows"},
      {"%%", "%%"},
      {"a%SystemRoot%b%SystemRoot%", "aC:\\WindowsbC:\\Windows"},
  };
  for (const auto& [text, expanded] : cases) EXPECT_EQ(ExpandVariables(text, context), expanded) << text;
}

}  // namespace
}  // namespace sentrel
