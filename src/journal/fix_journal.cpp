/*
 * Keeps the undo journal on disk. A JournalRecording reserves a numbered entry, stages and commits
 * encoded copies of files, and records other changes as items, rewriting the whole entry file
 * after each change; it then finishes or discards the entry. UndoFix replays an entry's items in
 * reverse through Undoer and saves its progress after each item, so an undo that stops resumes
 * where it stopped. IdsIn and ListJournal turn the folder's names into ascending ids that
 * reservation, lookup and PruneJournal share. Pruning deletes by age, then by total size, oldest
 * first.
 */
#include "journal/fix_journal.h"

#include "core/text.h"
#include "remedy/quarantine_cipher.h"
#include "sysinfo/ini_startup_lines.h"
#include "sysinfo/registry_roots.h"

#include <algorithm>
#include <charconv>
#include <exception>

namespace sentrel {
namespace {

constexpr std::string_view kEntryExtension = ".jnl";
// Two programs may reserve at once; each tries the next id when its folder was taken.
constexpr int kReserveAttempts = 64;

// Accepts only a whole positive decimal name: "7" gives 7, while "7a", "-3", "0" and a number too
// large for int give nothing.
std::optional<int> IdOfName(std::string_view name) {
  int id = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
  if (error != std::errc() || end != name.data() + name.size() || id <= 0) return std::nullopt;
  return id;
}

std::string EntryPath(const std::string& folder, int id) {
  return folder + "\\" + std::to_string(id) + std::string(kEntryExtension);
}

std::string CopiesFolder(const std::string& folder, int id) { return folder + "\\" + std::to_string(id); }

// Every id the journal folder holds, as an entry file or a copies folder.
std::vector<int> IdsIn(FileSystem& files, const std::string& folder) {
  std::vector<int> ids;
  for (const FileEntry& found : files.Find(folder + "\\*")) {
    std::string_view name = found.name;
    if (!found.IsFolder()) {
      // A file named just ".jnl" is skipped by the size test, since it leaves no id before the
      // extension.
      if (name.size() <= kEntryExtension.size() || !EqualsNoCase(name.substr(name.size() - 4), kEntryExtension)) {
        continue;
      }
      name.remove_suffix(kEntryExtension.size());
    }
    if (std::optional<int> id = IdOfName(name)) ids.push_back(*id);
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// Whether the copies folder is one the journal made: a junction or link planted in its place leads
// elsewhere, and what it leads to is none of the journal's.
bool IsOwnFolder(FileSystem& files, const std::string& copies) {
  // A missing path has no attributes, so it counts as not the journal's.
  const std::optional<uint32_t> attributes = files.Attributes(copies);
  return attributes && (*attributes & file_attribute::kDirectory) != 0 &&
         (*attributes & file_attribute::kReparsePoint) == 0;
}

void DeleteEntry(FileSystem& files, const std::string& folder, int id) {
  const std::string copies = CopiesFolder(folder, id);
  // Files inside are deleted only when the folder is the journal's own; in every case RemoveFolder
  // is then called on the path itself before the entry file goes.
  if (IsOwnFolder(files, copies)) {
    for (const FileEntry& found : files.Find(copies + "\\*")) {
      if (!found.IsFolder()) files.DeleteFile(copies + "\\" + found.name);
    }
  }
  files.RemoveFolder(copies);
  files.DeleteFile(EntryPath(folder, id));
}

// The entry file's length, taken as 0 when unreadable, plus the listed sizes of the files in its
// own copies folder.
uint64_t EntrySize(FileSystem& files, const std::string& folder, int id) {
  uint64_t size = files.FileLength(EntryPath(folder, id)).value_or(0);
  const std::string copies = CopiesFolder(folder, id);
  if (!IsOwnFolder(files, copies)) return size;
  for (const FileEntry& found : files.Find(copies + "\\*")) size += found.size;
  return size;
}

// A copy leaves this much of the disk free, so that a large flagged file never fills the disk the
// system and the program still write to.
constexpr uint64_t kFreeSpaceMargin = uint64_t{64} << 20;

// Whether a copy of that length fits on the journal's disk with the margin to spare. A disk that
// cannot tell its free space is tried: a copy that does not fit is then deleted and the file stays.
bool RoomForCopy(FileSystem& files, const std::string& folder, uint64_t length) {
  const std::optional<uint64_t> free = files.FreeSpace(folder);
  // The margin is checked before it is subtracted, so the unsigned difference never wraps. With
  // 100 MiB free, a 40 MiB copy is refused, because 100 − 64 = 36 is less than 40. An unknown free
  // space returns true.
  return !free || (*free >= kFreeSpaceMargin && *free - kFreeSpaceMargin >= length);
}

// "name (2).ext", "name (3).ext", ... beside the path: the first that is free.
std::string FreeNumberedPath(FileSystem& files, const std::string& path) {
  const std::string folder(FolderPart(path));
  const std::string name(FileNamePart(path));
  const size_t dot = name.find_last_of('.');
  // A leading dot, as in ".profile", marks no extension: the whole name is the stem.
  // "C:\a\report.txt" gives "C:\a\report (2).txt" first.
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string extension = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
  // Counts up with no bound until a name has no attributes.
  for (int number = 2;; ++number) {
    const std::string candidate = folder + "\\" + stem + " (" + std::to_string(number) + ")" + extension;
    if (!files.Attributes(candidate)) return candidate;
  }
}

std::string ValueLabel(const JournalItem& item) {
  return std::string(RegistryRootName(item.root)) + "\\" + item.path + " value \"" + item.name + "\"";
}

class Undoer {
 public:
  Undoer(Platform& platform, std::string copies)
      : platform_(platform), files_(platform.GetFileSystem()), copies_(std::move(copies)) {}

  // Each kind reads its fields as the recorder stored them; item.number holds file attributes for
  // files and the start type for services.
  UndoLine Undo(const JournalItem& item) {
    switch (item.kind) {
      case JournalItemKind::kFile:
        return UndoFile(item);
      case JournalItemKind::kFolder:
        if (files_.CreateFolderChain(item.path)) return {true, "restored folder " + item.path};
        return {false, "not restored: folder " + item.path + ": it cannot be created"};
      case JournalItemKind::kValue:
        return UndoValue(item);
      case JournalItemKind::kIniLine:
        return UndoIniLine(item);
      case JournalItemKind::kStartType:
        if (platform_.GetServices().SetStartType(item.path, static_cast<ServiceStartType>(item.number))) {
          return {true, "restored the start type of service " + item.path};
        }
        return {false, "not restored: the start type of service " + item.path + ": the service refused the change"};
      case JournalItemKind::kRename:
        // For a rename, path is the old name and name the new one: the file moves back only when
        // the old name is free, and never over a file.
        if (files_.Attributes(item.path)) {
          return {false, "not restored: " + item.path + ": a file of that name is there now"};
        }
        if (files_.MoveFile(item.name, item.path, /*replaceExisting=*/false)) return {true, "restored " + item.path};
        return {false, "not restored: " + item.path + ": " + item.name + " cannot be renamed back"};
    }
    return {false, "not restored: an item of an unknown kind"};
  }

 private:
  UndoLine UndoFile(const JournalItem& item) {
    // An item with no copy was removed without one; its recorded reason is shown.
    if (item.copy.empty()) {
      return {false, "not restored: " + item.path + ": not undoable, " +
                         (item.reason.empty() ? std::string("no copy was made") : item.reason)};
    }
    const std::string copy = copies_ + "\\" + item.copy;
    if (!files_.Attributes(copy)) return {false, "not restored: " + item.path + ": its copy in the journal is gone"};
    const std::string folder(FolderPart(item.path));
    if (!files_.CreateFolderChain(folder)) {
      return {false, "not restored: " + item.path + ": its folder cannot be created"};
    }
    // A file the user put there since is theirs: the restored copy goes beside it. One that
    // resisted its removal is still there as it was, and needs nothing.
    const bool taken = files_.Attributes(item.path).has_value();
    const std::string target = taken ? FreeNumberedPath(files_, item.path) : item.path;
    // Decoded under a side name first, so the target path never holds a half-written file.
    const std::string scratch = target + ".undo-part";
    // Flushed before it takes its place: the entry already says undone, so a power cut must not
    // leave an empty file there that no second undo would replace.
    if (!TransformQuarantineFile(files_, copy, scratch, QuarantineDirection::kRestore, {.flush = true})) {
      files_.DeleteFile(scratch);
      return {false, "not restored: " + item.path + ": it cannot be written"};
    }
    // Equal bytes mean the file at the path is the original itself, so the decoded scratch is
    // dropped and the undo counts it as restored.
    if (taken && SameContent(scratch, item.path)) {
      files_.DeleteFile(scratch);
      return {true, "restored " + item.path + ": it is there as it was"};
    }
    if (!files_.MoveFile(scratch, target, /*replaceExisting=*/false)) {
      files_.DeleteFile(scratch);
      return {false, "not restored: " + item.path + ": it cannot be written"};
    }
    // Attributes saved at copy time, without the folder bit; zero means none were read, and the
    // defaults are kept.
    const uint32_t attributes = item.number & ~file_attribute::kDirectory;
    if (attributes != 0) files_.SetAttributes(target, attributes);
    if (taken) return {true, "restored " + item.path + " as " + target + ": a file of that name is there now"};
    return {true, "restored " + item.path};
  }

  // Lengths are compared first so files of different sizes are never read whole; a first file that
  // cannot be read never matches.
  bool SameContent(const std::string& a, const std::string& b) {
    if (files_.FileLength(a) != files_.FileLength(b)) return false;
    const std::optional<std::string> first = files_.ReadFile(a);
    return first && first == files_.ReadFile(b);
  }

  UndoLine UndoValue(const JournalItem& item) {
    std::unique_ptr<RegistryKey> key =
        platform_.GetRegistry().OpenKey(item.root, item.path, KeyOpenMode::CreateIfMissing);
    if (!key) return {false, "not restored: " + ValueLabel(item) + ": the key cannot be opened"};
    const RegistryValue value{item.type, item.data};
    // A value that was deleted rather than overwritten is written back only when the name is free.
    // An identical value already there counts as restored; a different one is left alone. A
    // replaced value is always overwritten.
    if (!item.replaced) {
      if (std::optional<RegistryValue> now = key->ReadValue(item.name)) {
        if (now->type == value.type && now->data == value.data) return {true, "restored " + ValueLabel(item)};
        return {false, "not restored: " + ValueLabel(item) + ": a value of that name is there now"};
      }
    }
    if (key->WriteValue(item.name, value)) return {true, "restored " + ValueLabel(item)};
    return {false, "not restored: " + ValueLabel(item) + ": it cannot be written"};
  }

  UndoLine UndoIniLine(const JournalItem& item) {
    const std::string label = "the line \"" + item.name + "\" of " + item.path;
    // The recorder stored the old line in name and the new one in data, so the undo turns data
    // back into name.
    const IniChangeResult result = ChangeIniLine(files_, item.path, item.data, item.name);
    switch (result.status) {
      case IniChangeStatus::kChanged:
        return {true, "restored " + label};
      case IniChangeStatus::kLineNotFound:
        return {false, "not restored: " + label + ": the line it became is not there any more"};
      default:
        return {false, "not restored: " + label + ": the file cannot be read or replaced"};
    }
  }

  Platform& platform_;
  FileSystem& files_;
  std::string copies_;
};

}  // namespace

JournalLimits ReadJournalLimits(Registry& registry) {
  JournalLimits limits;
  // A missing key keeps both defaults.
  std::unique_ptr<RegistryKey> key = registry.OpenKey(RegistryRoot::CurrentUser, std::string(kJournalOptionsKey));
  if (!key) return limits;
  // 0 keeps the default 30 days; larger values are capped at 100000 days.
  if (std::optional<uint32_t> days = key->ReadDword(std::string(kJournalDaysValue)); days && *days > 0) {
    limits.maxAgeDays = static_cast<int>(std::min<uint32_t>(*days, 100000));
  }
  if (std::optional<uint32_t> megabytes = key->ReadDword(std::string(kJournalMegabytesValue));
      megabytes && *megabytes > 0) {
    // Widened before the shift, so even the largest DWORD fits: 256 gives 268435456 bytes.
    limits.maxTotalBytes = uint64_t{*megabytes} << 20;
  }
  return limits;
}

std::string JournalFolder(FileSystem& files) { return files.ProgramFolder() + "Journal"; }

std::vector<JournalListing> ListJournal(FileSystem& files) {
  const std::string folder = JournalFolder(files);
  std::vector<JournalListing> listings;
  for (int id : IdsIn(files, folder)) {
    std::optional<std::string> text = files.ReadFile(EntryPath(folder, id));
    // A copies folder without its entry file is a fix still running, or one that ended before it was
    // written: not an entry.
    if (!text) continue;
    JournalParse parse = ParseJournalEntry(*text);
    JournalListing listing{id, std::move(parse.entry), std::move(parse.error)};
    // An entry whose text names a different id than its file name is listed as unreadable, so it
    // is never undone under the wrong id.
    if (listing.entry && listing.entry->id != id) {
      listing.entry.reset();
      listing.error = "the entry file names another id";
    }
    listings.push_back(std::move(listing));
  }
  return listings;
}

JournalRecording::JournalRecording(Platform& platform, std::string source)
    : platform_(platform), exceptionsAtStart_(std::uncaught_exceptions()) {
  entry_.source = std::move(source);
  entry_.state = JournalState::kRunning;
}

JournalRecording::~JournalRecording() {
  // During unwinding the entry stays "running", as after a kill.
  if (finished_ || std::uncaught_exceptions() > exceptionsAtStart_) return;
  Finish();
}

// Runs once per recording: success is remembered by folder_, and a failure is never retried.
bool JournalRecording::Reserve() {
  if (!folder_.empty()) return true;
  if (reserveFailed_) return false;
  FileSystem& files = platform_.GetFileSystem();
  const std::string journal = JournalFolder(files);
  if (!files.Attributes(journal)) files.CreateFolder(journal);
  const std::vector<int> ids = IdsIn(files, journal);
  // The next id follows the highest one seen, whether as entry file or folder: with ids 3 and 7
  // present, 8 is tried first, then up to 71.
  int id = ids.empty() ? 1 : ids.back() + 1;
  for (int attempt = 0; attempt < kReserveAttempts; ++attempt, ++id) {
    // Creating the folder is the claim: it fails when another process took that id first, and the
    // loop moves to the next id.
    if (files.CreateFolder(CopiesFolder(journal, id))) {
      entry_.id = id;
      entry_.time = platform_.GetSystemInfo().Now();
      folder_ = CopiesFolder(journal, id);
      limits_ = ReadJournalLimits(platform_.GetRegistry());
      // The entry is written as running before anything is removed, and its own size is counted
      // into takenBytes_.
      if (WriteEntry()) {
        takenBytes_ = EntrySize(files, journal, id);
        return true;
      }
      // A folder that takes no entry file takes no copies either.
      files.RemoveFolder(folder_);
      folder_.clear();
      break;
    }
    // A journal folder that has vanished or could not be made will not take any id, so the search
    // stops.
    if (!files.Attributes(journal)) break;
  }
  reserveFailed_ = true;
  return false;
}

bool JournalRecording::WriteEntry() {
  FileSystem& files = platform_.GetFileSystem();
  return files.ReplaceFileAtomically(EntryPath(JournalFolder(files), entry_.id), FormatJournalEntry(entry_));
}

bool JournalRecording::Add(JournalItem item) {
  // The item leaves memory again when the write fails, so the in-memory entry always matches the
  // file.
  if (!Reserve()) return false;
  entry_.items.push_back(std::move(item));
  if (WriteEntry()) return true;
  entry_.items.pop_back();
  return false;
}

bool JournalRecording::BeforeFileRemoval(const std::string& path) {
  // A single file is copied and committed at once: false means its removal is not recorded and the
  // file must stay.
  return CopyBeforeRemoval(path).kept && CommitCopies();
}

RemovalRecorder::FileCopy JournalRecording::CopyBeforeRemoval(const std::string& path) {
  FileSystem& files = platform_.GetFileSystem();
  FileCopy result;
  JournalItem item{.kind = JournalItemKind::kFile, .path = path};
  // Attributes are read before copying so the undo can set them back.
  item.number = files.Attributes(path).value_or(0);
  if (!Reserve()) return result;
  // Incremented even when this copy fails, so a number is never reused within the entry.
  const std::string copy = std::to_string(++lastCopy_);
  const std::string copyPath = folder_ + "\\" + copy;
  // The entry itself always stays when the journal is pruned: a copy that would carry it past the
  // size the journal may take is not made.
  const std::optional<uint64_t> length = files.FileLength(path);
  if (!length) {
    item.reason = "it could not be read";
  } else if (*length > limits_.maxTotalBytes || takenBytes_ > limits_.maxTotalBytes - *length) {
    item.reason = "it is larger than the journal may hold";
  } else if (!RoomForCopy(files, folder_, *length)) {
    item.reason = "the disk has no room for its copy";
  } else if (TransformQuarantineFile(files, path, copyPath, QuarantineDirection::kStore,
                                     {.flush = true, .sourceDigest = &result.digest})) {
    // Flushed: the original goes once the entry names it, and a power cut must not leave an empty copy.
    item.copy = copy;
    takenBytes_ += *length;
    result.bytes = *length;
  } else {
    // A disk that filled up keeps no part of a copy.
    files.DeleteFile(copyPath);
    // The digest of a failed copy is cleared so nothing uses it.
    result.digest.clear();
    // Opening the source again tells an unreadable file apart from a failed write.
    item.reason = files.OpenForReading(path) ? "its copy could not be written" : "it could not be read";
  }
  // Without consent to remove uncopied files, a failed copy is not staged and the result does not
  // say kept, so the file stays.
  if (item.copy.empty() && !withoutCopy_) return result;
  // With consent, the item is staged with no copy and its reason, and the undo will report it as
  // not undoable.
  staged_.push_back(std::move(item));
  result.kept = true;
  return result;
}

bool JournalRecording::CommitCopies() {
  if (staged_.empty()) return true;
  const size_t before = entry_.items.size();
  // The whole group goes into the entry with one write.
  for (JournalItem& item : staged_) entry_.items.push_back(std::move(item));
  staged_.clear();
  if (WriteEntry()) return true;
  // Not named by the entry: their files stay, and so must no copy of them.
  for (size_t index = before; index < entry_.items.size(); ++index) DeleteCopy(entry_.items[index].copy);
  entry_.items.resize(before);
  return false;
}

void JournalRecording::WithdrawCopies(const std::vector<std::string>& paths) {
  // Only file items match, by exact path.
  const auto named = [&paths](const JournalItem& item) {
    return item.kind == JournalItemKind::kFile && std::find(paths.begin(), paths.end(), item.path) != paths.end();
  };
  std::vector<std::string> copies;
  for (const JournalItem& item : staged_) {
    if (named(item)) copies.push_back(item.copy);
  }
  std::erase_if(staged_, named);
  std::vector<JournalItem> kept;
  for (JournalItem& item : entry_.items) {
    if (named(item)) {
      copies.push_back(item.copy);
    } else {
      kept.push_back(std::move(item));
    }
  }
  // A change to the items on disk is written before any copy goes; copies that were only staged
  // are deleted at once.
  const bool inEntry = kept.size() != entry_.items.size();
  entry_.items = std::move(kept);
  // The entry stops naming a copy before the copy goes; an entry that cannot be written keeps
  // naming them, and keeps them.
  if (inEntry && !WriteEntry()) return;
  for (const std::string& copy : copies) DeleteCopy(copy);
}

void JournalRecording::DeleteCopy(const std::string& copy) {
  // An item with no copy, or a recording never reserved, has nothing on disk to delete.
  if (copy.empty() || folder_.empty()) return;
  platform_.GetFileSystem().DeleteFile(folder_ + "\\" + copy);
}

bool JournalRecording::BeforeValueRemoval(RegistryRoot root, const std::string& keyPath, const std::string& name,
                                          const RegistryValue& value, bool replaced) {
  // The old data and type are kept whole, and replaced tells the undo whether to overwrite a value
  // found there.
  return Add({.kind = JournalItemKind::kValue,
              .path = keyPath,
              .name = name,
              .data = value.data,
              .root = root,
              .type = value.type,
              .replaced = replaced});
}

// Recorded after the fact; a failed write is not reported.
void JournalRecording::FolderRemoved(const std::string& path) { Add({.kind = JournalItemKind::kFolder, .path = path}); }

bool JournalRecording::BeforeIniLineChange(const std::string& fileName, const std::string& lineBefore,
                                           const std::string& lineAfter) {
  return Add({.kind = JournalItemKind::kIniLine, .path = fileName, .name = lineBefore, .data = lineAfter});
}

void JournalRecording::BeforeStartTypeChange(const std::string& keyName, ServiceStartType startType) {
  // Add's result is dropped, so the change is never held back by the journal.
  Add({.kind = JournalItemKind::kStartType, .path = keyName, .number = static_cast<uint32_t>(startType)});
}

void JournalRecording::FileRenamed(const std::string& from, const std::string& to) {
  Add({.kind = JournalItemKind::kRename, .path = from, .name = to});
}

bool JournalRecording::Finish() {
  // Set first so the destructor never finishes the entry a second time.
  finished_ = true;
  // Copies never committed: their files were not removed.
  for (const JournalItem& item : staged_) DeleteCopy(item.copy);
  staged_.clear();
  // Never reserved: true unless items are somehow held in memory.
  if (folder_.empty()) return entry_.items.empty();
  FileSystem& files = platform_.GetFileSystem();
  if (entry_.items.empty()) {
    // Reserved, and nothing went: no entry to undo.
    DeleteEntry(files, JournalFolder(files), entry_.id);
    folder_.clear();
    return true;
  }
  // Open marks the entry as ended and undoable; pruning then spares it, since its own id is passed
  // as keep.
  entry_.state = JournalState::kOpen;
  if (!WriteEntry()) return false;
  PruneJournal(files, ReadJournalLimits(platform_.GetRegistry()), entry_.time, entry_.id);
  return true;
}

void JournalRecording::Discard() {
  finished_ = true;
  staged_.clear();
  // Memory is emptied before the disk, and any staged copies go with the folder.
  entry_.items.clear();
  if (folder_.empty()) return;
  FileSystem& files = platform_.GetFileSystem();
  DeleteEntry(files, JournalFolder(files), entry_.id);
  folder_.clear();
}

void JournalRecording::WithdrawLast() {
  if (entry_.items.empty() || folder_.empty()) return;
  const std::string copy = entry_.items.back().copy;
  entry_.items.pop_back();
  // The write result is ignored; the copy is deleted whether or not the entry was rewritten.
  WriteEntry();
  if (!copy.empty()) platform_.GetFileSystem().DeleteFile(folder_ + "\\" + copy);
}

bool UndoOutcome::AllRestored() const {
  // Only kDone counts, and a kDone entry with no items counts as all restored.
  return status == UndoStatus::kDone &&
         std::all_of(lines.begin(), lines.end(), [](const UndoLine& line) { return line.restored; });
}

UndoTarget FindUndoTarget(FileSystem& files, std::optional<int> id) {
  UndoTarget target;
  std::vector<JournalListing> listings = ListJournal(files);
  // An empty journal leaves the default kEmpty status.
  if (listings.empty()) return target;
  // The newest id is taken whatever its state: an unreadable or already undone newest entry is
  // reported as such, with no older entry taken in its place.
  auto chosen = listings.end() - 1;
  if (id) {
    // Only ids with an entry file are listed, so a copies folder alone answers kUnknownId.
    chosen = std::find_if(listings.begin(), listings.end(), [&](const JournalListing& l) { return l.id == *id; });
    if (chosen == listings.end()) {
      target.status = UndoStatus::kUnknownId;
      target.id = *id;
      return target;
    }
  }
  target.id = chosen->id;
  target.entry = std::move(chosen->entry);
  if (!target.entry) {
    target.status = UndoStatus::kUnreadable;
    target.error = chosen->error;
  } else {
    target.status = target.entry->Undone() ? UndoStatus::kAlreadyUndone : UndoStatus::kDone;
  }
  return target;
}

UndoOutcome UndoFix(Platform& platform, std::optional<int> id) {
  FileSystem& files = platform.GetFileSystem();
  UndoTarget target = FindUndoTarget(files, id);
  UndoOutcome outcome;
  outcome.status = target.status;
  outcome.id = target.id;
  outcome.error = target.error;
  if (target.status != UndoStatus::kDone) return outcome;
  JournalEntry& entry = *target.entry;
  // Running means the fix never ended, and undoing means an earlier undo stopped part way.
  outcome.resumed = entry.state == JournalState::kRunning || entry.state == JournalState::kUndoing;
  // Marked before the first item comes back, and counted item by item after: an undo that stops
  // half-way goes on where it stopped when run again, never over what it put back.
  const std::string journal = JournalFolder(files);
  const std::string entryPath = EntryPath(journal, entry.id);
  entry.state = JournalState::kUndoing;
  // The undoing mark is saved before any item returns; if it cannot be saved, nothing is touched.
  if (!files.ReplaceFileAtomically(entryPath, FormatJournalEntry(entry))) {
    outcome.status = UndoStatus::kNotSaved;
    return outcome;
  }
  Undoer undoer(platform, CopiesFolder(journal, entry.id));
  const int count = static_cast<int>(entry.items.size());
  // Resumes below the items already undone: with 5 items and 2 undone, it starts at index 2, after
  // 4 and 3 were put back.
  for (int index = count - 1 - entry.undoneItems; index >= 0; --index) {
    outcome.lines.push_back(undoer.Undo(entry.items[static_cast<size_t>(index)]));
    ++entry.undoneItems;
    // Saved after each item, so a stop here repeats no item; a failed save is ignored.
    files.ReplaceFileAtomically(entryPath, FormatJournalEntry(entry));
  }
  entry.state = JournalState::kUndone;
  files.ReplaceFileAtomically(entryPath, FormatJournalEntry(entry));
  outcome.entry = std::move(entry);
  return outcome;
}

void PruneJournal(FileSystem& files, const JournalLimits& limits, const LocalTime& now, int keep) {
  const std::string journal = JournalFolder(files);
  // Day numbers make the age a plain difference: with the default 30, an entry 31 days old goes.
  const int64_t today = JournalDayNumber(now);
  struct Kept {
    int id;
    uint64_t size;
  };
  std::vector<Kept> kept;
  for (const JournalListing& listing : ListJournal(files)) {
    // An unreadable entry has no time, so it is never too old by age, yet it still counts toward
    // the size.
    const bool tooOld = listing.entry && today - JournalDayNumber(listing.entry->time) > limits.maxAgeDays;
    // The entry kept is never deleted by age either.
    if (tooOld && listing.id != keep) {
      DeleteEntry(files, journal, listing.id);
      continue;
    }
    // Another program may be writing or undoing it now.
    const bool busy = listing.entry && (listing.entry->state == JournalState::kRunning ||
                                        listing.entry->state == JournalState::kUndoing);
    // Busy entries are left out of the total as well as spared from deletion.
    if (busy) continue;
    kept.push_back({listing.id, EntrySize(files, journal, listing.id)});
  }
  uint64_t total = 0;
  for (const Kept& entry : kept) total += entry.size;
  // Oldest first, since the listing ascends. With a 512 MiB limit and sizes 200, 300 and 100 MiB,
  // 600 is over the limit, so the 200 MiB entry goes and 400 stops the loop.
  for (const Kept& entry : kept) {
    if (total <= limits.maxTotalBytes) break;
    // The kept entry's size stays in the total, so the loop may delete all older entries and still
    // end above the limit.
    if (entry.id == keep) continue;
    DeleteEntry(files, journal, entry.id);
    total -= entry.size;
  }
}

}  // namespace sentrel
