// The snapshot of the machine as it stands: read from the machine as the full report reads
// it, with the files of the startup and process index as it was built last.
#pragma once

#include "report/snapshot.h"

#include <string>
#include <string_view>

namespace sentrel {

class ScanContext;

// Every kind is read whatever parts a report left out; a kind that cannot be read at all
// (a service list the system refuses) is left out of the snapshot and so is not compared.
// The App's windows are kept alive meanwhile.
Snapshot CollectSnapshot(ScanContext& app);

// The snapshot a report would leave now, without writing one: the startup records read
// again and the index built from the machine's own lists first.
Snapshot TakeMachineSnapshot(ScanContext& app);

// An index line split into its kind word, path, digest and size; false for a line that is
// not made as the index makes them.
bool SplitIndexLine(std::string_view line, SnapshotRecord& record);

}  // namespace sentrel
