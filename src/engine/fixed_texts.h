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

// Another window or console of the program is changing the quarantine or the journal.
inline constexpr std::string_view kStateLockHeld =
    "Another Sentrel Pro window or console is changing the quarantine or the undo journal now. Nothing was done; "
    "try again when it has finished.";

// The fix refused before it removed anything.
inline constexpr std::string_view kJournalRefused =
    "Nothing was removed: the undo journal beside the program cannot be written, and the fix keeps a copy of "
    "everything it removes. Run the program as administrator.";

// After a fix that left files because they are not what the scan found any more.
inline std::string FilesChangedSinceScan(size_t count) {
  return std::to_string(count) + (count == 1 ? " file was" : " files were") +
         " left where they are: changed since the scan (another content, or a junction or link on the way). Scan "
         "again to see what is there now. The log names them.";
}

// After a fix that left files because no copy of them was kept.
inline std::string FilesKeptWithoutCopy(size_t count) {
  return std::to_string(count) + (count == 1 ? " file was" : " files were") +
         " left where they are: no copy of them could be kept (in the quarantine or the undo journal), and the fix "
         "removes nothing without one. The log names them.";
}

}  // namespace sentrel::fixed_text
