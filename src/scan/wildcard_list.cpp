#include "scan/wildcard_list.h"

#include "core/text.h"

namespace sentrel {
namespace {

// 1980-01-01 and 2108-01-01, 00:00 UTC, as file times.
constexpr uint64_t kFirstDosTime = 119600064000000000u;
constexpr uint64_t kPastLastDosTime = 159992928000000000u;

bool IsListableFile(const FileEntry& entry) { return !entry.IsFolder() && HasDosDateTime(entry.lastWriteTime); }

}  // namespace

std::string JoinPathList(const PathList& paths) {
  std::string text;
  for (const auto& path : paths) {
    text += path;
    text += ';';
  }
  return text;
}

bool HasDosDateTime(uint64_t fileTime) { return fileTime >= kFirstDosTime && fileTime < kPastLastDosTime; }

PathList WildcardListOf(std::string_view folder, const FindResult& found, const std::function<void()>& pump) {
  PathList paths;
  // The first match decides for the whole search: a folder there, or a file with a date
  // out of range, leaves the list empty even when good files follow. A "<>" that stands
  // for a whole name meets "." first, so such a line never names every file of a folder.
  const std::vector<FileEntry>& entries = found.entries;
  if (found.firstIsFolder || entries.empty() || !IsListableFile(entries.front())) return paths;
  paths.push_back(std::string(folder) + entries.front().name);
  for (size_t i = 1; i < entries.size(); ++i) {
    if (pump) pump();
    if (!IsListableFile(entries[i])) continue;
    paths.push_back(std::string(folder) + entries[i].name);
  }
  return paths;
}

PathList WildcardList(FileSystem& files, std::string_view path, const std::function<void()>& pump) {
  std::string pattern(path);
  const size_t mark = pattern.find("<>");
  if (mark != std::string::npos) pattern.replace(mark, 2, "*");
  const std::string_view name = FileNamePart(pattern);
  const std::string folder = pattern.substr(0, pattern.size() - name.size());
  return WildcardListOf(folder, files.Search(pattern), pump);
}

}  // namespace sentrel
