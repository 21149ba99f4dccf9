// The texts of the quick scan that are not in the message table: the program's own fixed
// texts, shown the same in every language. They stay word for word as the program has
// always shown them, and all of them are here, so that the language work finds every text
// a language file cannot reach.
#pragma once

#include <string>
#include <string_view>

namespace sentrel::fixed_text {

// The box at the end of a scan that found something.
inline std::string DangerousFilesBox(int count) {
  return "You have " + std::to_string(count) +
         " dangerous files on your computer, Click on \"Fix\" button to Fix Selected Issues.";
}

// What a report line puts between the alert's name and its file or folder.
inline constexpr std::string_view kReportFileMark = " - File ";
inline constexpr std::string_view kReportFolderMark = " - Dir ";

}  // namespace sentrel::fixed_text
