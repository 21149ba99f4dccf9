// The startup lines of "System.ini" and "Win.ini" in the Windows folder: lines that begin
// with "load", "run" or "device" start something, and a semicolon before them switches
// them off.
#pragma once

#include "platform/file_system.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

inline constexpr std::string_view kSystemIniName = "System.ini";
inline constexpr std::string_view kWinIniName = "Win.ini";

struct IniStartupLine {
  std::string text;  // the line trimmed, its ASCII letters in lower case
  bool active = false;
};

// The startup lines of a file's text, in file order, whatever section they stand in.
std::vector<IniStartupLine> ParseIniStartupLines(std::string_view content);

// The startup lines of the file in the Windows folder; an empty list when it cannot be
// read, nothing when the Windows folder is not known.
std::optional<std::vector<IniStartupLine>> ReadIniStartupLines(FileSystem& files, std::string_view fileName);

enum class IniChangeStatus {
  kChanged,
  kNoWindowsFolder,
  kCannotRead,
  kLineNotFound,  // no line reads as the old one any more: nothing is written
  kCannotReplace,
  kNotRecorded,  // the undo journal could not take the change first: nothing is written
};

struct IniChangeResult {
  IniChangeStatus status = IniChangeStatus::kChanged;
  std::string path;  // the file's full path, once known
};

// Replaces every line of the file that reads as oldLine (trimmed, ASCII letters in
// lower case) and leaves every other byte as it was. Switching a line off or on only
// adds or removes its semicolon, so the line keeps its case and blanks. The file is
// replaced in one step: when that fails it stays as it was, and no scratch file is left.
IniChangeResult ChangeIniLine(FileSystem& files, std::string_view fileName, std::string_view oldLine,
                              std::string_view newLine);

// The text a matched line becomes.
std::string SwitchedIniLine(std::string_view original, std::string_view oldLine, std::string_view newLine);

}  // namespace sentrel
