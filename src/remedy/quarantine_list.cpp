#include "remedy/quarantine_list.h"

#include "core/text.h"

namespace sentrel {
namespace {

constexpr size_t kFieldsPerEntry = 5;

// The list file as lines, whichever line ends an editor left in it.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (const TextLine& line : SplitTextLines(text)) lines.push_back(line.text);
  return lines;
}

bool IsControlCharacter(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }

bool IsName(std::string_view part) {
  if (part.empty() || part.back() == '.' || part.back() == ' ') return false;
  for (char c : part) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) return false;
  }
  return true;
}

// Every part between backslashes of rest (which starts after the drive or the share) is a name.
bool AreNames(std::string_view rest) {
  while (!rest.empty()) {
    const size_t cut = rest.find('\\');
    if (!IsName(rest.substr(0, cut))) return false;
    if (cut == std::string_view::npos) return true;
    rest.remove_prefix(cut + 1);
    if (rest.empty()) return false;  // a trailing backslash leaves an empty part
  }
  return true;
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The length of the root ("C:" or "\\server\share"), or 0 when the path has none.
size_t RootLength(std::string_view path) {
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') return 2;
  if (path.substr(0, 2) != "\\\\") return 0;
  const size_t serverEnd = path.find('\\', 2);
  if (serverEnd == std::string_view::npos || !IsName(path.substr(2, serverEnd - 2))) return 0;
  const size_t shareEnd = path.find('\\', serverEnd + 1);
  const size_t end = shareEnd == std::string_view::npos ? path.size() : shareEnd;
  if (!IsName(path.substr(serverEnd + 1, end - serverEnd - 1))) return 0;
  return end;
}

}  // namespace

// Whether the paths are safe to use is for the operations on them.
bool IsUsableRecord(const TQFileList& record) { return !record.sourcePath.empty() && !record.storedPath.empty(); }

bool IsPlainFullPath(std::string_view path) {
  const size_t root = RootLength(path);
  if (root == 0 || path.size() <= root + 1 || path[root] != '\\') return false;
  return AreNames(path.substr(root + 1));
}

bool IsPlainFolderPath(std::string_view folder) {
  if (!folder.empty() && folder.back() == '\\') folder.remove_suffix(1);
  const size_t root = RootLength(folder);
  if (root == 0) return false;
  if (root == folder.size()) return true;
  return IsPlainFullPath(folder);
}

// A field never ends its line early: a control character in it (a line feed in a signature name from
// the database) becomes a blank, so that no text can add a line and make the lines after it a record of
// its choosing, which a restore would write over a file of the user. Paths hold no such character: a
// file is not quarantined under one.
std::string FormatQuarantineList(std::span<const TQFileList> records) {
  std::string text;
  for (const TQFileList& entry : records) {
    for (const std::string* field : {&entry.sourcePath, &entry.storedPath, &entry.task, &entry.added, &entry.digest}) {
      for (char c : *field) text += IsControlCharacter(c) ? ' ' : c;
      text += "\r\n";
    }
  }
  return text;
}

// An editor that trims the blank lines at the end of a file takes the empty digest line of the last record
// with it, and a hand-edited line may carry stray blanks: such records are still records. A record is
// never dropped, because the list is written back from what was read and would lose it for good.
ParsedQuarantineList ParseQuarantineList(std::string_view text) {
  std::vector<std::string_view> lines = SplitLines(text);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  ParsedQuarantineList parsed;
  for (size_t first = 0; first < lines.size(); first += kFieldsPerEntry) {
    auto field = [&](size_t i) { return first + i < lines.size() ? std::string(lines[first + i]) : std::string(); };
    TQFileList record{field(0), field(1), field(2), field(3), field(4)};
    if (!IsUsableRecord(record)) parsed.unusable.push_back({first + 1, record.sourcePath});
    parsed.records.push_back(std::move(record));
  }
  return parsed;
}

}  // namespace sentrel
