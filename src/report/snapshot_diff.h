// What changed between two snapshots of the machine: items added, removed, and items
// still there with other data, kind by kind.
#pragma once

#include "report/snapshot.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

enum class ChangeType { kAdded, kRemoved, kChanged };

struct SnapshotChange {
  SnapshotKind kind;
  ChangeType type;
  SnapshotRecord before;  // removed and changed
  SnapshotRecord after;   // added and changed
};

struct SnapshotDiff {
  // The kinds both snapshots hold, which alone are compared, and the others.
  std::vector<SnapshotKind> compared;
  std::vector<SnapshotKind> notCompared;
  // Of the kinds not compared, those the earlier snapshot holds but that could not be read
  // this time: nothing can be said of them, least of all that their items went.
  std::vector<SnapshotKind> unreadable;
  // One was taken with an administrator's rights and the other without.
  bool rightsDiffer = false;
  // Kind by kind in snapshot order; within a kind the added, the removed, then the changed,
  // each in the order of the items' names.
  std::vector<SnapshotChange> changes;
};

// Why the snapshots describe different things and must not be compared at all: another
// computer, or another user (another hive of startup values). One line; nothing when they
// may be compared, also when the earlier one does not say whose it is.
std::optional<std::string> ForeignSnapshotReason(const Snapshot& before, const Snapshot& after);

// Items are matched by their naming fields without regard to case; an item named twice is
// matched occurrence by occurrence. Every other field is compared exactly.
SnapshotDiff DiffSnapshots(const Snapshot& before, const Snapshot& after);

// One line for an item, as a person reads it.
std::string DescribeRecord(SnapshotKind kind, const SnapshotRecord& record);

// The comparison for a person: a line naming the snapshot, then each kind that changed under
// its heading, and the count at the end.
void WriteDiffText(const SnapshotDiff& diff, std::string_view snapshotPath, const Snapshot& before, std::ostream& out);
// The same as one JSON document, every compared kind with its three lists.
void WriteDiffJson(const SnapshotDiff& diff, std::string_view snapshotPath, const Snapshot& before, std::ostream& out);

}  // namespace sentrel
