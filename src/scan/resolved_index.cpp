/*
 * Answers index questions from the startup index's lines, resolving a line to its file only when
 * Resolved first asks for it.
 */
#include "scan/resolved_index.h"

#include "paths/file_reference.h"

namespace sentrel {

ResolvedIndex::ResolvedIndex(const StartupIndex& index, SystemFolders& folders, FolderListings& listings)
    : lines_(index.Lines()), resolved_(lines_.size()), folders_(folders), listings_(listings) {}

const std::string& ResolvedIndex::Resolved(size_t i) {
  // An empty result is stored too, so a line naming no file is never resolved twice.
  if (!resolved_[i]) resolved_[i] = ResolveFileReference(lines_[i], folders_, listings_);
  return *resolved_[i];
}

std::string ResolvedIndex::LookUpDigest(const std::string& digest) {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].find(digest) != std::string::npos) return Resolved(i);
  }
  return {};
}

}  // namespace sentrel
