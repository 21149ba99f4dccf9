// The scan's view of the running processes: which running program's path holds a
// signature's file name, and ending a found program. The list of running programs with
// present files is taken once and kept until the scan ends a process, instead of for
// every signature line: nothing else changes it while the scan runs, so the kept list
// answers as a fresh one would.
#pragma once

#include "paths/folder_listings.h"
#include "platform/platform.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

class RunningProcessFinder {
 public:
  // With terminate false, Terminate ends nothing: a run that only reports. The presence of
  // the programs' files is asked of the listings.
  RunningProcessFinder(Platform& platform, FolderListings& listings, bool terminate)
      : platform_(platform), listings_(listings), terminate_(terminate) {}

  // The first running program, in the system's order, whose path is a present file and
  // holds the fragment without regard to case; empty when none does.
  std::string Find(std::string_view fragment);

  // Ends every process running from the file at path (never this program or its console).
  void Terminate(std::string_view path);

  // Whether the file name of a running program carries a name pattern or a range, which
  // a line that finds the program would read the index for.
  bool AnyNameWithPattern();

 private:
  struct Running {
    std::string path;
    std::string lowerPath;
  };

  const std::vector<Running>& RunningPrograms();

  Platform& platform_;
  FolderListings& listings_;
  bool terminate_;
  std::optional<std::vector<Running>> running_;
};

}  // namespace sentrel
