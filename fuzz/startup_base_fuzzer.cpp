// Fuzzes the registry startup base, RegBase.rgk: its count, the entries of three lines
// and the numbers in them. Every entry it gives names a root and a key path, and no more
// entries come out than the lines hold; a huge count costs nothing.
#include "core/text.h"
#include "sysinfo/startup_base.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const sentrel::StartupBase base = sentrel::ParseStartupBase(text);
  const size_t lines = sentrel::SplitTextLines(text).size();
  if (!base.count && !base.entries.empty()) __builtin_trap();
  if (base.count && base.entries.size() > static_cast<size_t>(std::max(*base.count, 0))) __builtin_trap();
  if (base.entries.size() * 3 > lines + 1) __builtin_trap();
  for (const sentrel::StartupBaseEntry& entry : base.entries) {
    if (entry.rootNumber < 0 || entry.rootNumber > 4 || entry.keyPath.empty()) __builtin_trap();
    if (entry.keyPath.find_first_of("\r\n") != std::string::npos) __builtin_trap();
  }
  return 0;
}
