// The infection statistics list: one line per infected file, for at most 16 files, which
// the fix marks and the log upload sends. Sorted, without lines that differ only in
// letter case, until the fix makes it unsorted to mark its lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

inline constexpr size_t kMaxStatisticsLines = 16;

class InfectionStatistics {
 public:
  // Sorted: puts the line in its place unless an equal one is there. Unsorted: appends it.
  bool Add(std::string line);
  // Empties the list; it is sorted again, as every scan begins it.
  void Clear();
  void MakeUnsorted() { sorted_ = false; }
  bool Sorted() const { return sorted_; }

  size_t Count() const { return lines_.size(); }
  const std::vector<std::string>& Lines() const { return lines_; }
  std::vector<std::string>& Lines() { return lines_; }

 private:
  std::vector<std::string> lines_;
  bool sorted_ = true;
};

// "!Infected " and, in lower case, file name "=;" folder ";" name ";" digest ";" size ";".
std::string StatisticsLine(std::string_view path, std::string_view name, std::string_view digest, uint64_t size);

}  // namespace sentrel
