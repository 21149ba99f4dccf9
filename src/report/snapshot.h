// The machine-readable snapshot that each full report leaves beside its log: what runs and
// starts on the machine, in JSON, so that a later run can say what changed since. Every
// kind of item is a list of records with fixed fields; the first fields of a kind name
// the item, the rest are what can change about it.
#pragma once

#include "platform/file_system.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

enum class SnapshotKind {
  kProcesses,
  kStartupValues,
  kStartupFolder,
  kIniLines,
  kFilterDrivers,
  kServices,
  kFiles,
  // Added after the others: a snapshot written before it lacks this kind alone.
  kAutostart,
};
inline constexpr size_t kSnapshotKindCount = 8;

struct SnapshotField {
  std::string_view name;
  // Written as a JSON number (decimal digits only); every other field is a string.
  bool number = false;
};

struct SnapshotKindInfo {
  SnapshotKind kind;
  std::string_view name;   // the JSON member
  std::string_view title;  // the heading a person reads
  std::span<const SnapshotField> fields;
  // How many of the first fields name the item; compared without regard to case, as Windows
  // compares paths, names and keys.
  size_t identityFields;
};

// In the order the snapshot and the comparison list them.
std::span<const SnapshotKindInfo> SnapshotKinds();
const SnapshotKindInfo& KindInfo(SnapshotKind kind);

struct SnapshotRecord {
  // One text per field of the kind, in its order.
  std::vector<std::string> fields;
};

struct Snapshot {
  // The date and time the snapshot was taken, as the report's header writes them.
  std::string created;
  // Whose view of the machine it is: the computer, the user, and whether the program ran
  // elevated (an elevated program and an unelevated one see other processes' paths, other
  // services and, for another account, another user's hive). Nothing where it could not be
  // told, and in a snapshot of a program that did not record them.
  std::optional<std::string> computer;
  std::optional<std::string> user;
  std::optional<bool> elevated;
  // Per kind; nothing for a kind the snapshot does not hold.
  std::array<std::optional<std::vector<SnapshotRecord>>, kSnapshotKindCount> kinds;

  std::optional<std::vector<SnapshotRecord>>& Of(SnapshotKind kind) { return kinds[static_cast<size_t>(kind)]; }
  const std::optional<std::vector<SnapshotRecord>>& Of(SnapshotKind kind) const {
    return kinds[static_cast<size_t>(kind)];
  }
};

inline constexpr std::string_view kSnapshotFormat = "sentrel-snapshot";
inline constexpr int kSnapshotVersion = 1;

// The JSON text, UTF-8, one record a line.
std::string SnapshotJson(const Snapshot& snapshot);
// A record as a JSON object, its fields by name.
std::string SnapshotRecordJson(SnapshotKind kind, const SnapshotRecord& record);

struct SnapshotReadResult {
  std::optional<Snapshot> snapshot;
  std::string error;  // one line, when there is no snapshot
};

// Takes only a snapshot of this format and version: every kind it names known, every
// record with exactly its kind's fields, of their types. A file that is not one is an
// error, never a snapshot of fewer items.
SnapshotReadResult ParseSnapshot(std::string_view json);
// The same from a file, which must not be larger than a snapshot can sensibly be.
SnapshotReadResult ReadSnapshotFile(FileSystem& files, const std::string& path);

enum class SnapshotWriteStatus {
  kWritten,
  // Not written: the one before, if any, is as it was.
  kFailed,
  // A file at path that is not a snapshot is left alone.
  kNotASnapshotThere,
};

// Writes the snapshot beside the path first and moves it there at the end, so a snapshot
// that cannot be written leaves the one before whole. A snapshot already at path is kept
// as the previous one (PreviousSnapshotPath); any other file at path is never replaced.
SnapshotWriteStatus WriteSnapshotFile(FileSystem& files, const std::string& path, const Snapshot& snapshot);
// True for a file whose JSON names itself a snapshot, of whatever version.
bool IsSnapshotFile(FileSystem& files, const std::string& path);

// The snapshot a report at reportPath leaves: "Snapshot.json" in the report's folder (after
// the last backslash, slash or drive colon); and where the one before it is kept.
std::string SnapshotPathBeside(std::string_view reportPath);
std::string PreviousSnapshotPath(std::string_view snapshotPath);

}  // namespace sentrel
