/*
 * Defines the snapshot's JSON layout in one table of kinds and their fields, writes snapshots in
 * that layout, and reads them back with every member and field checked against the same table.
 * ParseSnapshot rejects any document that strays from the layout instead of returning partial
 * data. ReadSnapshotFile and IsSnapshotFile bound a file's length before reading it.
 * WriteSnapshotFile refuses to overwrite anything that is not a snapshot, keeps the old snapshot
 * as the previous one, and swaps the new one in whole.
 */
#include "report/snapshot.h"

#include "core/json_reader.h"
#include "core/json_text.h"
#include "core/text.h"
#include "platform/file_replacement.h"

#include <memory>

namespace sentrel {
namespace {

// Each table lists a kind's fields in record order: field i of a record is written under the name
// at position i.
constexpr SnapshotField kProcessFields[] = {{"path", false}};
constexpr SnapshotField kStartupValueFields[] = {{"key", false}, {"name", false}, {"data", false}};
constexpr SnapshotField kStartupFolderFields[] = {{"file", false}, {"name", false}, {"command", false}};
constexpr SnapshotField kIniLineFields[] = {{"file", false}, {"line", false}};
constexpr SnapshotField kFilterDriverFields[] = {{"name", false}, {"file", false}};
constexpr SnapshotField kServiceFields[] = {
    {"name", false}, {"displayName", false}, {"path", false}, {"state", false}, {"startType", false}};
constexpr SnapshotField kFileFields[] = {{"kind", false}, {"path", false}, {"md5", false}, {"size", true}};
// An entry is its place, its name and its launch string (a list value holds several);
// what it starts can change.
constexpr SnapshotField kAutostartFields[] = {
    {"location", false}, {"name", false}, {"launch", false}, {"category", false}, {"image", false}};

// The rows are in the enum's order, so kKinds[k] describes kind k. The last number counts the
// leading naming fields. Files use 2 (kind word and path), so a file's md5 and size can change
// while it stays the same item. INI lines name with both of their fields, so a line can only be
// added or removed.
constexpr SnapshotKindInfo kKinds[] = {
    {SnapshotKind::kProcesses, "processes", "Processes", kProcessFields, 1},
    {SnapshotKind::kStartupValues, "startupValues", "Startup values", kStartupValueFields, 2},
    {SnapshotKind::kStartupFolder, "startupFolder", "Startup folder items", kStartupFolderFields, 1},
    {SnapshotKind::kIniLines, "iniLines", "INI startup lines", kIniLineFields, 2},
    {SnapshotKind::kFilterDrivers, "filterDrivers", "Keyboard filter drivers", kFilterDriverFields, 1},
    {SnapshotKind::kServices, "services", "Services", kServiceFields, 1},
    {SnapshotKind::kFiles, "files", "Files", kFileFields, 2},
    {SnapshotKind::kAutostart, "autostart", "Autostart locations", kAutostartFields, 3},
};
// Fails to compile when a kind is added to the enum without a row here.
static_assert(std::size(kKinds) == kSnapshotKindCount);

// A snapshot of a machine with tens of thousands of index files stays far below this.
constexpr uint64_t kMaxSnapshotLength = 64u * 1024 * 1024;

// A size: decimal digits that fit 64 bits, as JSON writes them (no sign, point or exponent).
bool IsUnsignedNumber(std::string_view text) {
  // 20 digits is the length of 2^64-1, the largest value 64 bits hold.
  if (text.empty() || text.size() > 20) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  // At exactly 20 digits, text order matches numeric order, so "18446744073709551616" is refused.
  // Any shorter run of digits always fits.
  return text.size() < 20 || text <= "18446744073709551615";
}

std::optional<std::string> ReadRecords(const SnapshotKindInfo& info, const JsonValue& list,
                                       std::vector<SnapshotRecord>& records) {
  // Returns the first error as one line, or nothing once every item is read. Records take each
  // item's values in the kind's field order, not the JSON member order.
  if (list.type != JsonValue::Type::kArray) return std::string(info.name) + " is not a list";
  for (size_t index = 0; index < list.items.size(); ++index) {
    const JsonValue& item = list.items[index];
    // Items are counted from 1 in messages, for example "files item 3 is not an object".
    const std::string where = std::string(info.name) + " item " + std::to_string(index + 1);
    if (item.type != JsonValue::Type::kObject) return where + " is not an object";
    // With the count equal and each named field found below, an item carries no member beyond its
    // kind's fields.
    if (item.members.size() != info.fields.size()) return where + " does not have the fields of its kind";
    SnapshotRecord record;
    for (const SnapshotField& field : info.fields) {
      const JsonValue* value = item.Find(field.name);
      if (value == nullptr) return where + " has no " + std::string(field.name);
      // A size must be a JSON number of plain digits, so "-1" or "1e3" is refused. Every other
      // field must be a string.
      const bool fits = field.number ? value->type == JsonValue::Type::kNumber && IsUnsignedNumber(value->text)
                                     : value->type == JsonValue::Type::kString;
      if (!fits) return where + ": " + std::string(field.name) + (field.number ? " is not a size" : " is not a text");
      record.fields.push_back(value->text);
    }
    records.push_back(std::move(record));
  }
  return std::nullopt;
}

}  // namespace

std::span<const SnapshotKindInfo> SnapshotKinds() { return kKinds; }

// Correct only because kKinds follows the enum order.
const SnapshotKindInfo& KindInfo(SnapshotKind kind) { return kKinds[static_cast<size_t>(kind)]; }

std::string SnapshotRecordJson(SnapshotKind kind, const SnapshotRecord& record) {
  const SnapshotKindInfo& info = KindInfo(kind);
  std::string out = "{";
  for (size_t i = 0; i < info.fields.size(); ++i) {
    if (i > 0) out += ", ";
    out += JsonString(info.fields[i].name) + ": ";
    // A record shorter than its kind is written with empty texts for the missing fields. A number
    // field that is not plain digits is written as 0, so the output always parses back.
    const std::string& text = i < record.fields.size() ? record.fields[i] : std::string();
    out += info.fields[i].number ? (IsUnsignedNumber(text) ? text : "0") : JsonString(text);
  }
  return out + "}";
}

std::string SnapshotJson(const Snapshot& snapshot) {
  std::string out = "{\"format\": " + JsonString(kSnapshotFormat) +
                    ", \"version\": " + std::to_string(kSnapshotVersion) +
                    ", \"created\": " + JsonString(snapshot.created);
  // The three header values are written only when known. ParseSnapshot leaves them empty when they
  // are absent.
  if (snapshot.computer) out += ", \"computer\": " + JsonString(*snapshot.computer);
  if (snapshot.user) out += ", \"user\": " + JsonString(*snapshot.user);
  if (snapshot.elevated) out += std::string(", \"elevated\": ") + (*snapshot.elevated ? "true" : "false");
  for (const SnapshotKindInfo& info : kKinds) {
    const auto& records = snapshot.Of(info.kind);
    // A kind the snapshot lacks is left out entirely rather than written as an empty list. This
    // keeps "could not be read" apart from "nothing found" when the file is read back.
    if (!records) continue;
    out += ",\n" + JsonString(info.name) + ": [";
    const char* separator = "\n  ";
    for (const SnapshotRecord& record : *records) {
      out += separator + SnapshotRecordJson(info.kind, record);
      separator = ",\n  ";
    }
    // An empty list closes on the same line as its name. A full list has one record per line,
    // indented two spaces.
    out += records->empty() ? "]" : "\n]";
  }
  return out + "}\n";
}

SnapshotReadResult ParseSnapshot(std::string_view json) {
  SnapshotReadResult result;
  JsonReadResult read = ReadJson(json);
  if (!read.value) {
    result.error = "not JSON: " + read.error;
    return result;
  }
  const JsonValue& root = *read.value;
  if (root.type != JsonValue::Type::kObject) {
    result.error = "not a snapshot: the document is not an object";
    return result;
  }
  const JsonValue* format = root.Find("format");
  const JsonValue* version = root.Find("version");
  const JsonValue* created = root.Find("created");
  // The format is checked before the version, so a JSON file of another kind is reported as not a
  // snapshot.
  if (format == nullptr || format->type != JsonValue::Type::kString || format->text != kSnapshotFormat) {
    result.error = "not a snapshot: no \"format\": \"sentrel-snapshot\"";
    return result;
  }
  // The version is compared as text, so only "1" passes and "1.0" is refused.
  if (version == nullptr || version->type != JsonValue::Type::kNumber ||
      version->text != std::to_string(kSnapshotVersion)) {
    result.error = "a snapshot of a version this program does not read";
    return result;
  }
  if (created == nullptr || created->type != JsonValue::Type::kString) {
    result.error = "a snapshot without its \"created\" text";
    return result;
  }
  Snapshot snapshot;
  snapshot.created = created->text;
  // Members are taken in document order. Any name that is neither a header nor a known kind ends
  // the read with an error.
  for (const JsonMember& member : root.members) {
    const std::string& name = member.name;
    const JsonValue& value = member.value;
    if (name == "format" || name == "version" || name == "created") continue;
    if (name == "computer" || name == "user") {
      if (value.type != JsonValue::Type::kString) {
        result.error = "a bad snapshot: " + name + " is not a text";
        return result;
      }
      (name == "computer" ? snapshot.computer : snapshot.user) = value.text;
      continue;
    }
    if (name == "elevated") {
      if (value.type != JsonValue::Type::kBool) {
        result.error = "a bad snapshot: elevated is not true or false";
        return result;
      }
      snapshot.elevated = value.boolean;
      continue;
    }
    const SnapshotKindInfo* info = nullptr;
    for (const SnapshotKindInfo& candidate : kKinds) {
      if (candidate.name == name) info = &candidate;
    }
    if (info == nullptr) {
      result.error = "a snapshot with an unknown part \"" + name + "\"";
      return result;
    }
    std::vector<SnapshotRecord> records;
    if (std::optional<std::string> error = ReadRecords(*info, value, records)) {
      result.error = "a bad snapshot: " + *error;
      return result;
    }
    snapshot.Of(info->kind) = std::move(records);
  }
  result.snapshot = std::move(snapshot);
  return result;
}

SnapshotReadResult ReadSnapshotFile(FileSystem& files, const std::string& path) {
  SnapshotReadResult result;
  // The length is checked first, so a file over 64 MiB is never loaded into memory.
  const std::optional<uint64_t> length = files.FileLength(path);
  if (!length) {
    result.error = "no snapshot " + path;
    return result;
  }
  if (*length > kMaxSnapshotLength) {
    result.error = path + " is too large for a snapshot";
    return result;
  }
  std::optional<std::string> text = files.ReadFile(path);
  if (!text) {
    result.error = "cannot read the snapshot " + path;
    return result;
  }
  result = ParseSnapshot(*text);
  // Only a parse error gets the path in front; the errors above already name it.
  if (!result.snapshot) result.error = path + ": " + result.error;
  return result;
}

// Checks the format member alone, not the version or the kinds, so a snapshot of an older version
// or with bad records still counts as one and may be replaced.
bool IsSnapshotFile(FileSystem& files, const std::string& path) {
  const std::optional<uint64_t> length = files.FileLength(path);
  if (!length || *length > kMaxSnapshotLength) return false;
  const std::optional<std::string> text = files.ReadFile(path);
  if (!text) return false;
  const JsonReadResult read = ReadJson(*text);
  if (!read.value || read.value->type != JsonValue::Type::kObject) return false;
  const JsonValue* format = read.value->Find("format");
  return format != nullptr && format->type == JsonValue::Type::kString && format->text == kSnapshotFormat;
}

SnapshotWriteStatus WriteSnapshotFile(FileSystem& files, const std::string& path, const Snapshot& snapshot) {
  // A report written somewhere by --output may stand beside a file of that name that is
  // someone else's: only a snapshot is ever replaced.
  if (files.Attributes(path) && !IsSnapshotFile(files, path)) return SnapshotWriteStatus::kNotASnapshotThere;
  // The new one is written under a scratch name of its own (never a name someone may have
  // put there) and moved over the old one once whole.
  std::unique_ptr<FileReplacement> replacement = FileReplacement::Begin(files, path);
  // When the scratch file cannot be begun or written, nothing at path has been touched.
  if (!replacement || !replacement->Write(SnapshotJson(snapshot))) return SnapshotWriteStatus::kFailed;
  // The one there is copied to the previous place, and the new one then replaces it in one
  // move: at no moment is there no snapshot at path. When the copy fails, the new one
  // replaces it all the same, as the newest is the one a comparison needs.
  if (files.FileLength(path)) files.CopyFile(path, PreviousSnapshotPath(path), /*failIfExists=*/false);
  if (!replacement->Commit()) return SnapshotWriteStatus::kFailed;
  return SnapshotWriteStatus::kWritten;
}

std::string SnapshotPathBeside(std::string_view reportPath) {
  // "C:\Logs\r.txt" gives "C:\Logs\Snapshot.json", "D:r.txt" gives "D:Snapshot.json", and a bare
  // "r.txt" gives "Snapshot.json".
  const size_t cut = reportPath.find_last_of("\\/:");
  const std::string_view folder = cut == std::string_view::npos ? std::string_view() : reportPath.substr(0, cut + 1);
  return std::string(folder) + "Snapshot.json";
}

std::string PreviousSnapshotPath(std::string_view snapshotPath) {
  std::string path(snapshotPath);
  // The extension match ignores case: "Snapshot.json" gives "Snapshot.previous.json", "a.JSON"
  // gives "a.previous.json", and "snap" gives "snap.previous.json".
  if (path.size() >= 5 && EqualsAsciiNoCase(std::string_view(path).substr(path.size() - 5), ".json")) {
    path.resize(path.size() - 5);
  }
  return path + ".previous.json";
}

}  // namespace sentrel
