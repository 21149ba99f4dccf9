/*
 * Keeps the index sorted without regard to case, using binary search and insertion, and builds
 * each line by plain concatenation.
 */
#include "scan/startup_index.h"

#include "core/text.h"

#include <algorithm>

namespace sentrel {

bool StartupIndex::Add(std::string line) {
  auto at = std::lower_bound(lines_.begin(), lines_.end(), line,
                             [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
  // Only the place found can hold a line equal to it without regard to case, so one comparison
  // catches the duplicate.
  if (at != lines_.end() && CompareNoCase(*at, line) == 0) return false;
  lines_.insert(at, std::move(line));
  return true;
}

std::string IndexLine(std::string_view kindWord, std::string_view path, std::string_view digest, uint64_t size) {
  std::string line;
  line.reserve(kindWord.size() + path.size() + digest.size() + 24);
  line.append(kindWord).append(path).append("[").append(digest).append("][").append(std::to_string(size)).append("]");
  return line;
}

}  // namespace sentrel
