// The startup and process index: one line per file that runs or is set to start, made of
// a kind word, the path, "[" digest "]" and "[" size "]". Sorted, and free of lines that
// differ only in letter case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

class StartupIndex {
 public:
  // Puts the line in its sorted place; false when a line equal to it without regard to
  // case is there already.
  bool Add(std::string line);
  void Clear() { lines_.clear(); }

  const std::vector<std::string>& Lines() const { return lines_; }
  size_t Count() const { return lines_.size(); }
  bool Empty() const { return lines_.empty(); }

 private:
  std::vector<std::string> lines_;
};

// The line for one file: kind word, path, digest and size, with nothing in between.
std::string IndexLine(std::string_view kindWord, std::string_view path, std::string_view digest, uint64_t size);

}  // namespace sentrel
