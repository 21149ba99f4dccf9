// The texts of the fix and the quarantine that are not in the message table: the
// program's own fixed texts, shown the same in every language. They stay word for word as
// the program has always shown them, and all of them are here and in fixed_texts.cpp (what
// the quarantine's results read as, DescribeQuarantineResult), so that the language work
// finds every text a language file cannot reach.
#pragma once

#include <string_view>

namespace sentrel::fixed_text {

// An alert line whose file the fix could not remove starts with this, the path after it.
inline constexpr std::string_view kFixFailedLinePrefix = "[Err] ";
// An alert line whose folder the fix could not remove.
inline constexpr std::string_view kFolderFixFailedLine = "Err...";
// A file the fix left because no copy of it could be kept, in its alert line and in the log.
inline constexpr std::string_view kNotCopiedLinePrefix = "[Kept: no copy] ";
inline constexpr std::string_view kNotCopiedLog = " - Not removed, no copy of it could be kept: ";
// A file the fix left because it changed since the scan.
inline constexpr std::string_view kChangedLinePrefix = "[Kept: changed since the scan] ";
inline constexpr std::string_view kChangedLog = " - Not removed, changed since the scan: ";

}  // namespace sentrel::fixed_text
