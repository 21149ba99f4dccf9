#include "scan/scan_plan.h"

#include "db/name_range.h"
#include "scan/name_patterns.h"

namespace sentrel {

ScanPlan::ScanPlan(SignatureDatabase& database, SystemFolders& folders) {
  SignatureReader reader(database, folders);
  while (auto entry = reader.Next()) {
    TsVirName& record = entry->record;
    PlannedLine line;
    line.lineNumber = reader.LineNumber();
    line.digestOnly = record.FileName.empty() && record.Folder.empty() && !record.MD5.empty();
    if (!record.FileName.empty() && !record.Folder.empty() && !record.Folder.ends_with('\\')) record.Folder += '\\';
    if (!record.FileName.empty()) {
      const std::string target = record.Folder + record.FileName;
      // A wildcard's matches, a range's names and a pattern's own files may carry any name,
      // and a pattern of one of them reads the index as well.
      if (record.FileName.find("<>") != std::string::npos || HasNameRange(target) ||
          PatternFormOf(target) != NamePatternForm::kNone) {
        readsIndex_ = true;
      }
      if (!entry->noProcess) looksForRunningPrograms_ = true;
    }
    if (line.digestOnly) readsIndex_ = true;
    line.entry = std::move(*entry);
    lines_.push_back(std::move(line));
  }
}

void ScanPlan::ListFolders(FolderListings& listings) const {
  for (const PlannedLine& line : lines_) {
    const TsVirName& record = line.entry.record;
    if (line.digestOnly) continue;
    if (record.FileName.empty()) {
      // A flagged folder is looked up in its parent's listing.
      std::string folder = record.Folder;
      while (folder.ends_with('\\')) folder.pop_back();
      if (!folder.empty()) listings.ListFolderOf(folder);
      continue;
    }
    // A wildcard is searched for as it stands; a range's names all lie in its folder.
    if (record.FileName.find("<>") != std::string::npos) continue;
    listings.ListFolderOf(record.Folder + record.FileName);
  }
}

}  // namespace sentrel
