/*
 * Finds the startup lines of an ini file's text and switches them on or off. ParseIniStartupLines
 * normalizes each line (trimmed, ASCII lower case) and keeps those that begin with a startup word
 * as active, and those that begin with a semicolon and then a startup word as inactive.
 * ChangeIniLine splits the file the same way and compares each normalized line with oldLine, so
 * oldLine is expected in the parser's normalized form. It rebuilds the file with SwitchedIniLine's
 * text for each match and all other bytes kept, then replaces the file in one step.
 */
#include "sysinfo/ini_startup_lines.h"

#include "core/text.h"
#include "sysinfo/plain_text.h"

namespace sentrel {

namespace {

constexpr std::string_view kStartupWords[] = {"load", "run", "device"};

bool StartsWithStartupWord(std::string_view text) {
  for (std::string_view word : kStartupWords) {
    // A prefix test only: a line counts whatever follows the word, e.g. "run=app.exe".
    if (text.starts_with(word)) return true;
  }
  return false;
}

std::string NormalizedLine(std::string_view text) { return LowerAscii(TrimBlanks(text)); }

}  // namespace

std::vector<IniStartupLine> ParseIniStartupLines(std::string_view content) {
  std::vector<IniStartupLine> lines;
  for (const TextLine& line : SplitTextLines(content)) {
    std::string text = NormalizedLine(line.text);
    if (StartsWithStartupWord(text)) {
      lines.push_back({std::move(text), true});
    } else if (text.starts_with(';') && StartsWithStartupWord(std::string_view(text).substr(1))) {
      lines.push_back({std::move(text), false});
    }
  }
  return lines;
}

std::optional<std::vector<IniStartupLine>> ReadIniStartupLines(FileSystem& files, std::string_view fileName) {
  const std::string folder = files.WindowsFolder();
  // An unknown Windows folder gives nothing, but an unreadable file gives an empty list, so
  // callers can tell the two apart.
  if (folder.empty()) return std::nullopt;
  std::optional<std::string> content = files.ReadFile(folder + "\\" + std::string(fileName));
  if (!content) return std::vector<IniStartupLine>{};
  return ParseIniStartupLines(*content);
}

std::string SwitchedIniLine(std::string_view original, std::string_view oldLine, std::string_view newLine) {
  size_t textStart = 0;
  while (textStart < original.size() && static_cast<unsigned char>(original[textStart]) <= ' ') ++textStart;
  std::string switched(original);
  // Switching off: newLine is oldLine with one leading semicolon, so only that byte is inserted.
  if (newLine.size() == oldLine.size() + 1 && newLine.front() == ';' && newLine.substr(1) == oldLine) {
    switched.insert(textStart, 1, ';');
    return switched;
  }
  // Switching on also needs the original to hold the semicolon at its first visible position;
  // otherwise the whole-line case below applies.
  if (oldLine.size() == newLine.size() + 1 && oldLine.front() == ';' && oldLine.substr(1) == newLine &&
      textStart < switched.size() && switched[textStart] == ';') {
    switched.erase(textStart, 1);
    return switched;
  }
  // Any other change writes newLine as given, so the original's blanks and case are not kept.
  return std::string(newLine);
}

IniChangeResult ChangeIniLine(FileSystem& files, std::string_view fileName, std::string_view oldLine,
                              std::string_view newLine) {
  IniChangeResult result;
  const std::string folder = files.WindowsFolder();
  if (folder.empty()) {
    result.status = IniChangeStatus::kNoWindowsFolder;
    return result;
  }
  result.path = folder + "\\" + std::string(fileName);
  std::optional<std::string> content = files.ReadFile(result.path);
  if (!content) {
    result.status = IniChangeStatus::kCannotRead;
    return result;
  }
  std::string changed;
  // One extra byte for the semicolon that switching a line off inserts.
  changed.reserve(content->size() + 1);
  bool found = false;
  for (const TextLine& line : SplitTextLines(*content)) {
    // Every matching line is changed, not only the first.
    if (NormalizedLine(line.text) == oldLine) {
      changed += SwitchedIniLine(line.text, oldLine, newLine);
      found = true;
    } else {
      changed += line.text;
    }
    // Each line's own ending is appended, so CRLF, LF, or no ending on the last line comes through
    // unchanged.
    changed += line.end;
  }
  if (!found) {
    result.status = IniChangeStatus::kLineNotFound;
    return result;
  }
  // Read before the replace, while the path still names the old file.
  std::optional<uint32_t> attributes = files.Attributes(result.path);
  if (!files.ReplaceFileAtomically(result.path, changed)) {
    result.status = IniChangeStatus::kCannotReplace;
    return result;
  }
  // The new file takes the place of the old one; it keeps the old one's attributes too.
  if (attributes) files.SetAttributes(result.path, *attributes);
  result.status = IniChangeStatus::kChanged;
  return result;
}

}  // namespace sentrel
