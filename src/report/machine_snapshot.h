// The snapshot of the machine as it stands: read from the machine as the full report reads
// it, with the files of the startup and process index as it was built last.
#pragma once

#include "report/snapshot.h"
#include "sysinfo/machine_inventory.h"

#include <string>
#include <string_view>

namespace sentrel {

class ScanContext;

// Every kind is taken whatever parts a report left out; a kind whose source the inventory
// could not read (a service list the system refuses, no startup base) is left out of the
// snapshot and so is not compared. The files are the App's index as it was built last.
Snapshot CollectSnapshot(ScanContext& app, const MachineInventory& inventory);

// The snapshot a report would leave now, without writing one: the inventory read and the
// index built over it first. The App's windows are kept alive meanwhile.
Snapshot TakeMachineSnapshot(ScanContext& app);

// An index line split into its kind word, path, digest and size; false for a line that is
// not made as the index makes them.
bool SplitIndexLine(std::string_view line, SnapshotRecord& record);

}  // namespace sentrel
