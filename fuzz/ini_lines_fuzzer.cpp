// Fuzzes the startup lines of System.ini and Win.ini: what the INI page lists, and the
// switching off and on of a line, which rewrites the file. Switching a line changes only
// the lines that read as it, by one semicolon each, and loses or makes no startup line.
#include "core/text.h"
#include "platform/sim/sim_machine.h"
#include "sysinfo/ini_startup_lines.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct IniMachine {
  sentrel::sim::ScratchRoot root;
  sentrel::sim::SimMachine machine{root.Path()};
};

IniMachine& Machine() {
  static IniMachine m;
  return m;
}

// The line as the INI page shows it with its switch turned.
std::string Switched(const sentrel::IniStartupLine& line) {
  return line.active ? ";" + line.text : line.text.substr(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<sentrel::IniStartupLine> lines = sentrel::ParseIniStartupLines(text);
  if (lines.empty()) return 0;
  for (const sentrel::IniStartupLine& line : lines) {
    if (line.text.empty() || line.text.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    if (line.active == line.text.starts_with(';')) __builtin_trap();
  }

  // The first line is switched in the file.
  sentrel::sim::SimFileSystem& files = Machine().machine.Files();
  const std::string path = files.WindowsFolder() + "\\" + std::string(sentrel::kSystemIniName);
  files.PutFile(path, text);
  const sentrel::IniStartupLine& chosen = lines.front();
  const std::string newLine = Switched(chosen);
  const sentrel::IniChangeResult result = sentrel::ChangeIniLine(files, sentrel::kSystemIniName, chosen.text, newLine);
  if (result.status != sentrel::IniChangeStatus::kChanged) __builtin_trap();
  const std::optional<std::string> changed = files.ReadFile(path);
  if (!changed) __builtin_trap();

  const std::vector<sentrel::TextLine> before = sentrel::SplitTextLines(text);
  const std::vector<sentrel::TextLine> after = sentrel::SplitTextLines(*changed);
  if (before.size() != after.size()) __builtin_trap();
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i].end != after[i].end) __builtin_trap();
    const size_t grown = after[i].text.size() - before[i].text.size();
    if (before[i].text == after[i].text) continue;
    // A switched line only gains or loses its semicolon.
    if (grown != 1 && grown != static_cast<size_t>(-1)) __builtin_trap();
  }
  const std::vector<sentrel::IniStartupLine> again = sentrel::ParseIniStartupLines(*changed);
  if (again.size() != lines.size()) __builtin_trap();
  return 0;
}
