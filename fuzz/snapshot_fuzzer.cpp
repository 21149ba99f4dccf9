// Fuzzes the snapshot reader, which `report --diff` runs on any file a person names: the
// JSON reader's strictness and limits, then the snapshot's own checks. Whatever it takes
// must survive a round trip (written again, it reads back the same) and compare equal to
// itself; the comparison's text and JSON are produced too, for the sanitizers to watch.
#include "report/snapshot.h"
#include "report/snapshot_diff.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  sentrel::SnapshotReadResult read = sentrel::ParseSnapshot(text);
  if (!read.snapshot) {
    if (read.error.empty()) std::abort();
    return 0;
  }
  const sentrel::Snapshot& snapshot = *read.snapshot;
  sentrel::SnapshotReadResult again = sentrel::ParseSnapshot(sentrel::SnapshotJson(snapshot));
  if (!again.snapshot || again.snapshot->created != snapshot.created) std::abort();
  if (again.snapshot->computer != snapshot.computer || again.snapshot->user != snapshot.user ||
      again.snapshot->elevated != snapshot.elevated) {
    std::abort();
  }
  for (size_t kind = 0; kind < sentrel::kSnapshotKindCount; ++kind) {
    const auto& a = snapshot.kinds[kind];
    const auto& b = again.snapshot->kinds[kind];
    if (a.has_value() != b.has_value()) std::abort();
    if (!a) continue;
    if (a->size() != b->size()) std::abort();
    for (size_t i = 0; i < a->size(); ++i) {
      if ((*a)[i].fields != (*b)[i].fields) std::abort();
    }
  }
  const sentrel::SnapshotDiff same = sentrel::DiffSnapshots(snapshot, *again.snapshot);
  if (!same.changes.empty() || same.rightsDiffer || !same.unreadable.empty()) std::abort();
  if (sentrel::ForeignSnapshotReason(snapshot, *again.snapshot)) std::abort();
  // Against a snapshot with the same kinds and no items, every item is added.
  sentrel::Snapshot empty;
  for (size_t kind = 0; kind < sentrel::kSnapshotKindCount; ++kind) {
    if (snapshot.kinds[kind]) empty.kinds[kind].emplace();
  }
  const sentrel::SnapshotDiff fromEmpty = sentrel::DiffSnapshots(empty, snapshot);
  std::ostringstream out;
  sentrel::WriteDiffText(fromEmpty, "fuzz.json", snapshot, out);
  sentrel::WriteDiffJson(fromEmpty, "fuzz.json", snapshot, out);
  return 0;
}
