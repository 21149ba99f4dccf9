// The startup and process index as a scan reads it: each line with the file that it
// resolves to. Resolving a line can cost dozens of file-present tests, and every name
// pattern walks the whole index, so each line is resolved once per scan, on first use.
// The files do not change while a scan reads them, so a kept resolution is the one a
// fresh resolution would give.
#pragma once

#include "paths/folder_listings.h"
#include "paths/system_folders.h"
#include "scan/startup_index.h"

#include <optional>
#include <string>
#include <vector>

namespace sentrel {

class ResolvedIndex {
 public:
  ResolvedIndex(const StartupIndex& index, SystemFolders& folders, FolderListings& listings);

  size_t Count() const { return lines_.size(); }
  const std::string& Line(size_t i) const { return lines_[i]; }
  // The lower-case path of the file the line names; empty when it names none.
  const std::string& Resolved(size_t i);

  // The first line that holds the digest (exact case), resolved; only that line is tried.
  std::string LookUpDigest(const std::string& digest);

 private:
  std::vector<std::string> lines_;
  std::vector<std::optional<std::string>> resolved_;
  SystemFolders& folders_;
  FolderListings& listings_;
};

}  // namespace sentrel
