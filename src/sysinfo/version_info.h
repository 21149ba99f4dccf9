// The version strings of one file (TGetVersionInfoFromFile): the usual names, read from
// the first translation of the file's version resource up to the first name it lacks.
#pragma once

#include "platform/system_info.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sentrel {

class TGetVersionInfoFromFile {
 public:
  // The names asked for, in this order.
  static const std::vector<std::string>& Names();

  TGetVersionInfoFromFile(SystemInfo& system, const std::string& path);

  // Names after the first missing one are not read, so they are absent too.
  const std::vector<std::pair<std::string, std::string>>& Pairs() const { return pairs_; }
  // The value of a name, found without regard to case; empty for a name not read.
  std::string Value(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace sentrel
