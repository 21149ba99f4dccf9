// The texts the windows show that are neither in the message table nor captions of their
// controls: the program's own fixed texts, shown the same in every language. They stay
// word for word as the program has always shown them, spelling included, and all of
// them are here, so that the language work finds every text a language file cannot reach.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sentrel::fixed_text {

// Main window (TForm1).
// The caption of the box that refuses an old Windows version.
inline constexpr std::string_view kRefusalCaption = "Sentrel Pro";
// The release notes and questions and answers of the first page (Memo1).
inline constexpr std::string_view kReleaseNotes[] = {
    "Sentrel Pro v4 - SE",
    "",
    "What is new:",
    "- Quick scan against the signature database, with Fix and Quarantine.",
    "- Task Manager, Startup files and Services in one window.",
    "- Runtime & Process Manager: startup programs, keyboard filter drivers and INI lines.",
    "- Full report log of processes, startup files, services and infected files.",
    "",
    "Questions and answers:",
    "Q: How do I scan my computer?",
    "A: Press \"Scan for viruses\" and answer Yes. Close your browsers first.",
    "Q: A file was found. What now?",
    "A: Check the alerts you want removed and press \"Fix\", or \"Add to Quarantine\" to keep a copy.",
    "Q: How do I get the newest signatures?",
    "A: Press \"Update\"; the program also checks by itself when this window opens.",
    "Q: Can I undo a fix?",
    "A: Files added to the Quarantine can be restored from the Quarantine window.",
};

// Runtime & Process Manager (TfrmMain). The rows its lists show when they are empty are in
// sysinfo/fixed_texts.h: the full report counts and writes them as the lists show them.
inline constexpr std::string_view kCannotBeUndoneCaption = "This action can not be undone!";
inline constexpr std::string_view kIniBoxCaption = "Scan INI files...";
inline constexpr std::string_view kNoWindowsFolder = "Error get Windows Dir!";
inline std::string RemoveFromListQuestion(std::string_view item) {
  return "Remove [" + std::string(item) + "] from this list?";
}
inline std::string DisableDriverQuestion(std::string_view driver) { return "Disable [" + std::string(driver) + "] ?"; }
inline std::string CannotReadIniFile(std::string_view path) { return "Cannot read " + std::string(path) + "!"; }
inline std::string StoredBesideNamesake(std::string_view keyName, std::string_view name, std::string_view storedName) {
  return std::string(keyName) + " already holds another value named \"" + std::string(name) + "\", which is kept.\r[" +
         std::string(name) + "] is stored beside it as \"" + std::string(storedName) + "\".";
}
inline std::string CannotChangeIniFile(std::string_view path, bool readOnly) {
  return "Cannot change " + std::string(path) + "!\r" +
         (readOnly ? "The file is read-only." : "The file is in use, or you may not write in its folder.");
}

// The Log Optimizer's and the report manager's texts are in the message table.

// Quarantine Manager (TForm9).
inline constexpr std::string_view kAddTaskDialogTitle = "Add task into Quaranteen";
inline constexpr std::string_view kAllFilesFilter = "All files (*.*)|*.*";
inline constexpr std::string_view kNothingCleared = "Nothing was cleared: ";
inline constexpr std::string_view kUnusableRecordsPrefix =
    "Quarantine.info: kept but not listed, no file or no stored copy named: ";
inline std::string UnusableRecord(size_t lineNumber, std::string_view sourcePath) {
  std::string text = "line " + std::to_string(lineNumber);
  if (!sourcePath.empty()) text += " (" + std::string(sourcePath) + ")";
  return text;
}

// Upgrade dialog (TForm4): the progress text once a transfer ended without the whole file.
inline constexpr std::string_view kUpgradeTransferFailed = "Transfer failed.";
// The progress text, and the box, when the downloaded program is not taken or cannot be
// started; the box names why, and the running program goes on.
inline constexpr std::string_view kUpgradeRefused = "The new program was not taken.";
inline constexpr std::string_view kUpgradeNotStarted = "The new program could not be started.";

// Main window (TForm1), the "Update" button: the box when the update server cannot be
// reached, its lines separated by single carriage returns.
inline constexpr std::string_view kConnectionErrorCaption = "Connection error";
inline constexpr std::string_view kConnectionErrorText =
    "Cannot upgrade, please check your internet connection.\r"
    "\r"
    "Tips:\r"
    "1. Check if some firewall is disable Sentrel Pro internet connection.\r"
    "2. Open Microsoft Internet Explorer and Turn off option Work offline if it is active.\r"
    "3. Make sure that you have latest Microsoft Internet Explorer version.";

}  // namespace sentrel::fixed_text
