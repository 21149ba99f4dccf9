/*
 * Compares two snapshots kind by kind and renders the result as text or JSON. DiffSnapshots keys
 * each record by its lower-cased naming fields plus an occurrence count, then lists added, removed
 * and changed items. It leaves out any kind missing from either side and, among files, any file
 * whose source kind is left out. Changes come out grouped by kind in the table's order, and
 * WriteDiffText depends on that grouping to print one heading per kind. ForeignSnapshotReason is a
 * separate check for snapshots of another computer or user.
 */
#include "report/snapshot_diff.h"

#include "core/json_text.h"
#include "core/text.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

namespace sentrel {
namespace {

// Where an item stands among the items of its kind: its naming fields in lower case, then
// which occurrence of that name it is.
using ItemKey = std::pair<std::string, size_t>;

// Duplicate names stay distinct items: two processes at one path get occurrences 0 and 1, so a
// third later is one added. Each naming field is followed by \x1f, so key "a" with name "bc" and
// key "ab" with name "c" do not collide. The map points into records, which must outlive it.
std::map<ItemKey, const SnapshotRecord*> KeyedRecords(const SnapshotKindInfo& info,
                                                      const std::vector<SnapshotRecord>& records) {
  std::map<std::string, size_t> seen;
  std::map<ItemKey, const SnapshotRecord*> keyed;
  for (const SnapshotRecord& record : records) {
    std::string name;
    for (size_t i = 0; i < info.identityFields && i < record.fields.size(); ++i) {
      name += ToLower1252(record.fields[i]);
      name += '\x1f';
    }
    const size_t occurrence = seen[name]++;
    keyed.emplace(ItemKey(std::move(name), occurrence), &record);
  }
  return keyed;
}

// Only the fields after the naming ones are compared, exactly and with case. A field a record
// lacks counts as empty.
bool SameData(const SnapshotKindInfo& info, const SnapshotRecord& a, const SnapshotRecord& b) {
  for (size_t i = info.identityFields; i < info.fields.size(); ++i) {
    const std::string empty;
    const std::string& left = i < a.fields.size() ? a.fields[i] : empty;
    const std::string& right = i < b.fields.size() ? b.fields[i] : empty;
    if (left != right) return false;
  }
  return true;
}

std::string Field(const SnapshotRecord& record, size_t index) {
  return index < record.fields.size() ? record.fields[index] : std::string();
}

// The naming part of an item, as DescribeRecord begins it.
std::string DescribeName(SnapshotKind kind, const SnapshotRecord& record) {
  switch (kind) {
    case SnapshotKind::kStartupValues:
      // The key and the name are joined with nothing between them.
      return Field(record, 0) + Field(record, 1);
    case SnapshotKind::kIniLines:
      return Field(record, 0) + ": " + Field(record, 1);
    case SnapshotKind::kFiles:
      return Field(record, 0) + " " + Field(record, 1);
    case SnapshotKind::kAutostart:
      return Field(record, 0) + " | " + Field(record, 1) + " = " + Field(record, 2);
    default:
      return Field(record, 0);
  }
}

// What differs between the two, field by field: "md5 a -> b, size 1 -> 2".
std::string DescribeChange(const SnapshotKindInfo& info, const SnapshotRecord& before, const SnapshotRecord& after) {
  std::string text;
  // Naming fields are skipped because they are equal by key; only fields whose texts differ are
  // listed.
  for (size_t i = info.identityFields; i < info.fields.size(); ++i) {
    const std::string left = Field(before, i);
    const std::string right = Field(after, i);
    if (left == right) continue;
    if (!text.empty()) text += ", ";
    text += std::string(info.fields[i].name) + " " + left + " -> " + right;
  }
  return text;
}

// The kind words of the index's lines and the kind whose items give them.
constexpr std::pair<std::string_view, SnapshotKind> kFileSources[] = {
    {"Proc", SnapshotKind::kProcesses},        {"RegRun", SnapshotKind::kStartupValues},
    {"Startup", SnapshotKind::kStartupFolder}, {"Service", SnapshotKind::kServices},
    {"System.ini", SnapshotKind::kIniLines},
};

const char* TypeWord(ChangeType type) {
  switch (type) {
    case ChangeType::kAdded:
      return "added";
    case ChangeType::kRemoved:
      return "removed";
    case ChangeType::kChanged:
      return "changed";
  }
  return "";
}

}  // namespace

std::optional<std::string> ForeignSnapshotReason(const Snapshot& before, const Snapshot& after) {
  // A side that did not record the computer or user is never taken as foreign. Both must be known
  // and differ, ignoring ASCII case.
  if (before.computer && after.computer && !EqualsAsciiNoCase(*before.computer, *after.computer)) {
    return "the snapshot is of the computer " + *before.computer + ", this is " + *after.computer + "; not compared";
  }
  if (before.user && after.user && !EqualsAsciiNoCase(*before.user, *after.user)) {
    return "the snapshot is of the user " + *before.user + ", this is " + *after.user + "; not compared";
  }
  return std::nullopt;
}

SnapshotDiff DiffSnapshots(const Snapshot& before, const Snapshot& after) {
  SnapshotDiff diff;
  // Set only when both sides recorded elevation; WriteDiffText relies on that when it reads
  // before.elevated.
  diff.rightsDiffer = before.elevated && after.elevated && *before.elevated != *after.elevated;
  for (const SnapshotKindInfo& info : SnapshotKinds()) {
    // Filled before the loop below because fromNotCompared reads it for the files kind.
    if (!before.Of(info.kind) || !after.Of(info.kind)) diff.notCompared.push_back(info.kind);
  }
  // A file of the index comes from one of the other kinds (its kind word says which): when
  // that kind could not be read on one side, its files are missing there too, and are
  // left out of the comparison rather than called added or removed.
  auto fromNotCompared = [&diff](const SnapshotRecord& record) {
    // A file record's first field is its kind word. A word not in kFileSources means the file is
    // always compared.
    const std::string word = Field(record, 0);
    for (const auto& [kindWord, kind] : kFileSources) {
      if (word == kindWord) {
        return std::find(diff.notCompared.begin(), diff.notCompared.end(), kind) != diff.notCompared.end();
      }
    }
    return false;
  };
  for (const SnapshotKindInfo& info : SnapshotKinds()) {
    const auto& old = before.Of(info.kind);
    const auto& now = after.Of(info.kind);
    if (!old || !now) {
      // unreadable holds only kinds the old snapshot has and the new one lacks. A kind missing
      // from the old one alone is not compared but is not unreadable.
      if (old) diff.unreadable.push_back(info.kind);
      continue;
    }
    diff.compared.push_back(info.kind);
    std::vector<SnapshotRecord> oldKept;
    std::vector<SnapshotRecord> newKept;
    const std::vector<SnapshotRecord>* oldRecords = &*old;
    const std::vector<SnapshotRecord>* newRecords = &*now;
    if (info.kind == SnapshotKind::kFiles) {
      std::copy_if(old->begin(), old->end(), std::back_inserter(oldKept),
                   [&](const auto& r) { return !fromNotCompared(r); });
      std::copy_if(now->begin(), now->end(), std::back_inserter(newKept),
                   [&](const auto& r) { return !fromNotCompared(r); });
      oldRecords = &oldKept;
      newRecords = &newKept;
    }
    // When a name occurs a different number of times on each side, the surplus occurrences show as
    // added or removed, never as changed.
    const auto oldItems = KeyedRecords(info, *oldRecords);
    const auto newItems = KeyedRecords(info, *newRecords);
    // Added come first, then removed, then changed, each in key order, and all of one kind before
    // the next kind.
    for (const auto& [key, record] : newItems) {
      if (!oldItems.contains(key)) diff.changes.push_back({info.kind, ChangeType::kAdded, {}, *record});
    }
    for (const auto& [key, record] : oldItems) {
      if (!newItems.contains(key)) diff.changes.push_back({info.kind, ChangeType::kRemoved, *record, {}});
    }
    for (const auto& [key, record] : oldItems) {
      auto found = newItems.find(key);
      if (found != newItems.end() && !SameData(info, *record, *found->second)) {
        diff.changes.push_back({info.kind, ChangeType::kChanged, *record, *found->second});
      }
    }
  }
  return diff;
}

std::string DescribeRecord(SnapshotKind kind, const SnapshotRecord& record) {
  const std::string name = DescribeName(kind, record);
  switch (kind) {
    case SnapshotKind::kStartupValues:
      return name + " = " + Field(record, 2);
    case SnapshotKind::kStartupFolder:
      return name + " (" + Field(record, 1) + ") = " + Field(record, 2);
    case SnapshotKind::kFilterDrivers:
      return name + " = " + Field(record, 1);
    case SnapshotKind::kServices:
      return name + " (" + Field(record, 1) + "): " + Field(record, 3) + ", " + Field(record, 4) + ", " +
             Field(record, 2);
    case SnapshotKind::kFiles:
      return name + " [" + Field(record, 2) + "] [" + Field(record, 3) + "]";
    case SnapshotKind::kAutostart:
      return Field(record, 3) + ": " + name + " -> " + Field(record, 4);
    default:
      return name;
  }
}

void WriteDiffText(const SnapshotDiff& diff, std::string_view snapshotPath, const Snapshot& before, std::ostream& out) {
  out << "Compared with the snapshot " << snapshotPath << " of " << before.created << '\n';
  if (diff.rightsDiffer) {
    // Reached only when rightsDiffer is set, so both elevated values exist.
    out << "The snapshot was taken " << (*before.elevated ? "with" : "without") << " administrator rights, this run "
        << (*before.elevated ? "has none" : "has them")
        << ": processes, services and values may differ for that alone\n";
  }
  for (SnapshotKind kind : diff.notCompared) {
    const bool unreadable = std::find(diff.unreadable.begin(), diff.unreadable.end(), kind) != diff.unreadable.end();
    out << KindInfo(kind).title
        << (unreadable ? ": not compared, could not be read now\n" : ": not compared, not in both snapshots\n");
  }
  size_t index = 0;
  while (index < diff.changes.size()) {
    const SnapshotKind kind = diff.changes[index].kind;
    const SnapshotKindInfo& info = KindInfo(kind);
    // Three slots indexed by the change type's value, used for the heading's counts.
    size_t counts[3] = {0, 0, 0};
    size_t end = index;
    // Finds where this kind's run of changes ends; this relies on DiffSnapshots keeping a kind's
    // changes together.
    for (; end < diff.changes.size() && diff.changes[end].kind == kind; ++end) {
      ++counts[static_cast<size_t>(diff.changes[end].type)];
    }
    out << '\n' << info.title << ':';
    const char* separator = " ";
    for (ChangeType type : {ChangeType::kAdded, ChangeType::kRemoved, ChangeType::kChanged}) {
      if (counts[static_cast<size_t>(type)] == 0) continue;
      out << separator << counts[static_cast<size_t>(type)] << ' ' << TypeWord(type);
      separator = ", ";
    }
    out << '\n';
    for (; index < end; ++index) {
      const SnapshotChange& change = diff.changes[index];
      // Pads the type word to nine characters, so descriptions line up: "added" gets four spaces,
      // "removed" and "changed" get two.
      out << "  " << TypeWord(change.type) << (change.type == ChangeType::kAdded ? "    " : "  ");
      if (change.type == ChangeType::kChanged) {
        // A changed item shows its name from the new record and only the fields that differ.
        out << DescribeName(kind, change.after) << ": " << DescribeChange(info, change.before, change.after);
      } else {
        out << DescribeRecord(kind, change.type == ChangeType::kAdded ? change.after : change.before);
      }
      out << '\n';
    }
  }
  if (diff.changes.empty()) {
    out << "Nothing changed.\n";
  } else {
    // For example, "1 change." or "3 changes." after a blank line.
    out << '\n' << diff.changes.size() << (diff.changes.size() == 1 ? " change.\n" : " changes.\n");
  }
}

void WriteDiffJson(const SnapshotDiff& diff, std::string_view snapshotPath, const Snapshot& before, std::ostream& out) {
  out << "{\"snapshot\": " << JsonString(snapshotPath) << ", \"created\": " << JsonString(before.created)
      << ", \"changed\": " << (diff.changes.empty() ? "false" : "true")
      << ", \"rightsDiffer\": " << (diff.rightsDiffer ? "true" : "false") << ",\n \"notCompared\": [";
  const char* separator = "";
  for (SnapshotKind kind : diff.notCompared) {
    out << separator << JsonString(KindInfo(kind).name);
    separator = ", ";
  }
  out << "],\n \"changes\": {";
  separator = "\n  ";
  // Every compared kind gets all three lists, even when they are empty. Kinds not compared appear
  // only under notCompared.
  for (SnapshotKind kind : diff.compared) {
    out << separator << JsonString(KindInfo(kind).name) << ": {";
    const char* listSeparator = "";
    for (ChangeType type : {ChangeType::kAdded, ChangeType::kRemoved, ChangeType::kChanged}) {
      out << listSeparator << JsonString(TypeWord(type)) << ": [";
      const char* itemSeparator = "";
      for (const SnapshotChange& change : diff.changes) {
        if (change.kind != kind || change.type != type) continue;
        out << itemSeparator;
        if (type == ChangeType::kChanged) {
          out << "{\"old\": " << SnapshotRecordJson(kind, change.before)
              << ", \"new\": " << SnapshotRecordJson(kind, change.after) << "}";
        } else {
          out << SnapshotRecordJson(kind, type == ChangeType::kAdded ? change.after : change.before);
        }
        itemSeparator = ", ";
      }
      out << "]";
      listSeparator = ", ";
    }
    out << "}";
    separator = ",\n  ";
  }
  out << "}}\n";
}

}  // namespace sentrel
