// The quick scan's work planned from the whole database before the disk is touched: every
// signature line read and parsed once, what the lines will read (the startup and process
// index, the running programs), and the folders whose listings their file-present and
// folder-present tests will ask for. The lines are then scanned in their order, as they
// stand in the database, so the order of the results and of the log is the database's.
#pragma once

#include "db/signature_database.h"
#include "db/signature_reader.h"
#include "paths/folder_listings.h"
#include "paths/system_folders.h"

#include <cstddef>
#include <string>
#include <vector>

namespace sentrel {

struct PlannedLine {
  SignatureEntry entry;     // its folder ends with a backslash when it has a file name
  size_t lineNumber = 0;    // counting the date line as 1
  bool digestOnly = false;  // found through the index by its digest alone
};

class ScanPlan {
 public:
  // Reads the database from its first line to its end.
  ScanPlan(SignatureDatabase& database, SystemFolders& folders);

  std::vector<PlannedLine>& Lines() { return lines_; }

  // Whether a line reads the startup and process index: a digest-only line, or a path whose
  // wildcard, name pattern or name range may draw on it.
  bool ReadsIndex() const { return readsIndex_; }
  // Whether a line looks for a running program of its file name (it has one and no "/0/").
  bool LooksForRunningPrograms() const { return looksForRunningPrograms_; }

  // Lists the folder of every path that a line names and of every folder it flags, each
  // folder once, whatever the order of the lines.
  void ListFolders(FolderListings& listings) const;

 private:
  std::vector<PlannedLine> lines_;
  bool readsIndex_ = false;
  bool looksForRunningPrograms_ = false;
};

}  // namespace sentrel
