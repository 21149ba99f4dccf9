// The texts of the program's start and of its upgrade handoff that are not in the message
// table: the program's own fixed texts, shown the same in every language. They stay word
// for word as the program has always shown them, and all of them are here, so that the
// language work finds every text a language file cannot reach.
#pragma once

#include <string>
#include <string_view>

namespace sentrel::fixed_text {

// The application's title: the caption of its toolkit boxes and of its taskbar window.
inline constexpr std::string_view kApplicationTitle = "Sentrel Pro v4 - SE";

// The handoff log's lines.
inline std::string UpgradeNotWritten(std::string_view target, int attempts) {
  return "Upgrade not installed: " + std::string(target) + " could not be written after " + std::to_string(attempts) +
         " attempts.";
}
inline std::string UpgradeNotStarted(std::string_view target) {
  return "Upgrade installed, but " + std::string(target) + " did not start.";
}

}  // namespace sentrel::fixed_text
