#include "sysinfo/startup_base.h"

#include "core/text.h"
#include "sysinfo/plain_text.h"
#include "sysinfo/registry_roots.h"

#include <charconv>

namespace sentrel {

std::optional<int> ParseDecimalInteger(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  int number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

StartupBase ParseStartupBase(std::string_view text) {
  StartupBase base;
  std::vector<TextLine> lines = SplitTextLines(text);
  if (lines.empty()) return base;
  base.count = ParseDecimalInteger(lines[0].text);
  if (!base.count) return base;
  // The count only bounds the loop; the lines there are bound it too, so a huge count
  // costs nothing.
  size_t next = 1;
  for (int i = 0; i < *base.count; ++i) {
    if (next >= lines.size()) break;
    std::optional<int> rootNumber = ParseDecimalInteger(lines[next].text);
    if (!rootNumber) break;
    // An entry without its key path line ends the file.
    if (next + 1 >= lines.size()) break;
    std::string_view keyPath = lines[next + 1].text;
    next += 3;  // the free-text line may be missing at the very end
    if (!keyPath.empty() && keyPath.front() == '\\') keyPath.remove_prefix(1);
    std::optional<RegistryRoot> root = RegistryRootFromNumber(*rootNumber);
    if (!root || keyPath.empty()) continue;
    base.entries.push_back({*rootNumber, *root, std::string(keyPath)});
  }
  return base;
}

std::optional<std::string> ReadStartupValueText(RegistryKey& key, const std::string& name) {
  std::optional<RegistryValue> value = key.ReadValue(name);
  if (!value) return std::nullopt;
  if (value->data.empty()) return std::string();
  if (value->type != RegistryValueType::String && value->type != RegistryValueType::ExpandString) return std::nullopt;
  return value->data.substr(0, value->data.find('\0'));
}

void ReadStartupBase(FileSystem& files, Registry& registry, const StartupCountHandler& onCount,
                     const StartupValueHandler& onValue) {
  std::optional<std::string> text = files.ReadFile(files.ProgramFolder() + std::string(kStartupBaseFileName));
  if (!text) return;
  StartupBase base = ParseStartupBase(*text);
  if (!base.count) return;
  if (onCount) onCount(*base.count);
  for (const StartupBaseEntry& entry : base.entries) {
    // All access: a key the user may only read counts as absent, as with every key here.
    std::unique_ptr<RegistryKey> key = registry.OpenKey(entry.root, entry.keyPath, KeyOpenMode::Existing);
    if (!key) continue;
    for (const std::string& name : key->ValueNames()) {
      std::optional<std::string> data = ReadStartupValueText(*key, name);
      if (!data) continue;
      if (onValue) onValue(entry, *key, name, *data);
    }
  }
}

}  // namespace sentrel
