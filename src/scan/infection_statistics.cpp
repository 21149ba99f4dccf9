/*
 * Holds statistics lines, and formats one line per infected file. While sorted, lines stay in
 * case-insensitive order with case-only duplicates refused. Once made unsorted, lines are appended
 * and duplicates are allowed.
 */
#include "scan/infection_statistics.h"

#include "core/text.h"

#include <algorithm>

namespace sentrel {

bool InfectionStatistics::Add(std::string line) {
  if (!sorted_) {
    lines_.push_back(std::move(line));
    return true;
  }
  // lower_bound with the same case-insensitive order finds the line's place. An equal neighbour
  // there means a duplicate.
  auto at = std::lower_bound(lines_.begin(), lines_.end(), line,
                             [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
  if (at != lines_.end() && CompareNoCase(*at, line) == 0) return false;
  lines_.insert(at, std::move(line));
  return true;
}

void InfectionStatistics::Clear() {
  lines_.clear();
  sorted_ = true;
}

std::string StatisticsLine(std::string_view path, std::string_view name, std::string_view digest, uint64_t size) {
  const std::string_view fileName = FileNamePart(path);
  // The folder keeps its trailing separator. "C:\\A\\x.exe" with name "N", digest "d" and size 5
  // gives "!Infected x.exe=;c:\\a\\;n;d;5;".
  const std::string_view folder = path.substr(0, path.size() - fileName.size());
  std::string data;
  data.append(fileName).append("=;").append(folder).append(";").append(name).append(";").append(digest);
  data.append(";").append(std::to_string(size)).append(";");
  return "!Infected " + ToLower1252(data);
}

}  // namespace sentrel
