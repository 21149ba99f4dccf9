#include "remedy/quarantine_store.h"

#include "core/text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace sentrel {
namespace {

// A stored copy that a scanner or an indexer holds open goes away after a few tries; one that does not
// is left to the entry that names it.
constexpr int kDeleteAttempts = 10;
constexpr int kMaxNameTries = 10000;
// A change holds the list's lock only while it reads and writes that small file (the copying happens
// outside it), so a few seconds cover any wait for another program's change.
constexpr std::chrono::milliseconds kLockWait{5000};

}  // namespace

// Store operations let window messages run while they copy, so a handler started meanwhile could enter
// the store again and change the list or the files under the running operation. A nested operation is
// refused instead.
class QuarantineStore::BusyScope {
 public:
  explicit BusyScope(bool& busy) : busy_(busy), entered_(!busy) {
    if (entered_) busy_ = true;
  }
  ~BusyScope() {
    if (entered_) busy_ = false;
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  explicit operator bool() const { return entered_; }

 private:
  bool& busy_;
  bool entered_;
};

bool Succeeded(QuarantineResult result) {
  switch (result) {
    case QuarantineResult::kDone:
    case QuarantineResult::kRestoredCopyKept:
    case QuarantineResult::kRestoredListInUse:
    case QuarantineResult::kRestoredListUnreadable:
    case QuarantineResult::kRestoredListNotSaved:
    case QuarantineResult::kForgottenCopyKept:
      return true;
    default:
      return false;
  }
}

std::string OriginalFolderOf(const std::string& sourcePath) {
  const size_t slash = sourcePath.find_last_of('\\');
  return slash == std::string::npos ? std::string() : sourcePath.substr(0, slash + 1);
}

QuarantineStore::QuarantineStore(FileSystem& files, SystemInfo& system, std::function<void()> pump)
    : files_(files),
      system_(system),
      pump_(std::move(pump)),
      quarantineFolder_(files.ProgramFolder() + "Quarantine"),
      listFilePath_(files.ProgramFolder() + "Quarantine.info"),
      lockPath_(listFilePath_ + ".lock"),
      lockWait_(kLockWait) {}

const std::vector<TQFileList>& QuarantineStore::Entries() {
  EnsureLoaded();
  return entries_;
}

bool QuarantineStore::IsQuarantined(const std::string& sourcePath) {
  EnsureLoaded();
  return FindRecord(sourcePath) != records_.end();
}

bool QuarantineStore::HoldsCopyOf(const std::string& sourcePath, const std::string& digest) {
  EnsureLoaded();
  const auto record = FindRecord(sourcePath);
  if (digest.empty() || record == records_.end() || !EqualsNoCase(record->digest, digest)) return false;
  const std::string copy = StoredCopyOf(*record);
  const auto attributes = copy.empty() ? std::nullopt : files_.Attributes(copy);
  return attributes && (*attributes & file_attribute::kDirectory) == 0;
}

// A program folder that moved (a stick that got another drive letter) leaves stored paths that name the
// old place; the copy is then looked for by its name in the current quarantine folder, never elsewhere.
std::string QuarantineStore::StoredCopyOf(const TQFileList& entry) const {
  if (IsInQuarantineFolder(entry.storedPath)) return entry.storedPath;
  const std::string moved = quarantineFolder_ + "\\" + std::string(FileNamePart(entry.storedPath));
  return IsInQuarantineFolder(moved) ? moved : std::string();
}

QuarantineResult QuarantineStore::QuarantineFile(const std::string& path, const std::string& task,
                                                 const std::string& digest) {
  BusyScope scope(busy_);
  if (!scope) return QuarantineResult::kBusy;
  const std::string bareName(FileNamePart(path));
  std::string scratchPath;
  {
    std::unique_ptr<FileLock> lock;
    if (const QuarantineResult locked = LockAndReload(lock); locked != QuarantineResult::kDone) return locked;
    if (FindRecord(path) != records_.end()) return QuarantineResult::kAlreadyQuarantined;
    // An entry that a restore would refuse is not made in the first place.
    if (!IsPlainFullPath(path)) return QuarantineResult::kUnsafePath;
    const auto attributes = files_.Attributes(quarantineFolder_);
    if (attributes && (*attributes & file_attribute::kDirectory) == 0) return QuarantineResult::kFolderUnavailable;
    if (IsQuarantineFolderALink()) return QuarantineResult::kFolderUnavailable;
    if (!attributes && !files_.CreateFolder(quarantineFolder_)) return QuarantineResult::kFolderUnavailable;
    scratchPath = ReserveScratchPath(quarantineFolder_ + "\\", bareName);
    if (scratchPath.empty()) return QuarantineResult::kCopyFailed;
  }

  const LocalTime now = system_.Now();
  const std::string added = system_.FormatShortDate(now) + ", " + system_.FormatLongTime(now);
  // The copy is made outside the lock, so a large file does not hold up the other program, and it is
  // encoded on its way in and gets its name only when whole, so a failure half-way leaves nothing behind.
  if (!TransformFile(path, scratchPath, QuarantineDirection::kStore)) {
    files_.DeleteFile(scratchPath);
    return QuarantineResult::kCopyFailed;
  }
  std::unique_ptr<FileLock> lock;
  QuarantineResult result = LockAndReload(lock);
  if (result == QuarantineResult::kDone && FindRecord(path) != records_.end()) {
    result = QuarantineResult::kAlreadyQuarantined;
  }
  // Two files of one name from different folders each get a stored copy of their own.
  const std::string storedPath = result == QuarantineResult::kDone ? FreeStoredPath(bareName) : std::string();
  if (result == QuarantineResult::kDone &&
      (storedPath.empty() || !files_.MoveFile(scratchPath, storedPath, /*replaceExisting=*/false))) {
    result = QuarantineResult::kCopyFailed;
  }
  if (result != QuarantineResult::kDone) {
    files_.DeleteFile(scratchPath);
    return result;
  }
  records_.push_back({path, storedPath, task, added, digest});
  if (!Save()) {
    records_.pop_back();
    RebuildEntries();
    files_.DeleteFile(storedPath);
    return QuarantineResult::kListNotSaved;
  }
  RebuildEntries();
  return QuarantineResult::kDone;
}

QuarantineResult QuarantineStore::RestoreFile(const std::string& sourcePath, const std::string& destinationFolder) {
  BusyScope scope(busy_);
  if (!scope) return QuarantineResult::kBusy;
  std::string folder = destinationFolder;
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  std::string entrySource;
  std::string copy;
  std::string scratchPath;
  {
    std::unique_ptr<FileLock> lock;
    if (const QuarantineResult locked = LockAndReload(lock); locked != QuarantineResult::kDone) return locked;
    const auto record = FindRecord(sourcePath);
    if (record == records_.end()) return QuarantineResult::kNotQuarantined;
    entrySource = record->sourcePath;
    copy = StoredCopyOf(*record);
    // The list file is text a person can edit: a restore writes only the entry's bare name into a plain
    // folder and reads only from the quarantine folder, whatever the entry says.
    if (!IsPlainFullPath(entrySource) || !IsPlainFolderPath(folder) || copy.empty()) {
      return QuarantineResult::kUnsafePath;
    }
    const auto copyAttributes = files_.Attributes(copy);
    if (!copyAttributes || (*copyAttributes & file_attribute::kDirectory) != 0) {
      return QuarantineResult::kStoredCopyMissing;
    }
    if (!files_.CreateFolderChain(folder)) return QuarantineResult::kCopyFailed;
    scratchPath = ReserveScratchPath(folder, std::string(FileNamePart(entrySource)));
    if (scratchPath.empty()) return QuarantineResult::kCopyFailed;
  }

  // Decoded beside its destination and moved over it when whole: the stored copy is never touched, so a
  // failure leaves it encoded and its entry able to try again.
  if (!TransformFile(copy, scratchPath, QuarantineDirection::kRestore) ||
      !files_.MoveFile(scratchPath, folder + std::string(FileNamePart(entrySource)), /*replaceExisting=*/true)) {
    files_.DeleteFile(scratchPath);
    return QuarantineResult::kCopyFailed;
  }
  return RecordRestore(entrySource, copy);
}

// The file is back. The entry is forgotten first and its copy deleted after: a list that cannot be
// written then leaves the entry with its copy, and a copy that cannot be deleted gets its entry back,
// so an entry never names a copy that is gone.
QuarantineResult QuarantineStore::RecordRestore(const std::string& sourcePath, const std::string& copy) {
  std::vector<ForgottenRecord> forgotten;
  {
    std::unique_ptr<FileLock> lock;
    switch (LockAndReload(lock)) {
      case QuarantineResult::kDone:
        break;
      case QuarantineResult::kListUnreadable:
        return QuarantineResult::kRestoredListUnreadable;
      default:
        return QuarantineResult::kRestoredListInUse;
    }
    const auto record = FindRecord(sourcePath);
    // Another program restored or removed the entry meanwhile, or made a new one with a copy of its own:
    // what it did stands.
    if (record == records_.end() || !EqualsNoCase(StoredCopyOf(*record), copy)) return QuarantineResult::kDone;
    forgotten = TakeRecords(sourcePath);
    if (!Save()) {
      PutBack(forgotten);
      return QuarantineResult::kRestoredListNotSaved;
    }
  }
  if (IsCopyNamedByOthers(copy, sourcePath) || DeleteStoredCopy(copy)) {
    DeleteCopiesOf(forgotten, sourcePath, /*skipFirst=*/true);
    return QuarantineResult::kDone;
  }
  std::unique_ptr<FileLock> lock;
  if (LockAndReload(lock) == QuarantineResult::kDone && FindRecord(sourcePath) == records_.end()) {
    PutBack(forgotten);
    Save();
  }
  return QuarantineResult::kRestoredCopyKept;
}

QuarantineResult QuarantineStore::RemoveQuarantineEntry(const std::string& sourcePath) {
  BusyScope scope(busy_);
  if (!scope) return QuarantineResult::kBusy;
  std::vector<ForgottenRecord> forgotten;
  {
    std::unique_ptr<FileLock> lock;
    if (const QuarantineResult locked = LockAndReload(lock); locked != QuarantineResult::kDone) return locked;
    forgotten = TakeRecords(sourcePath);
    if (forgotten.empty()) return QuarantineResult::kNotQuarantined;
    if (!Save()) {
      PutBack(forgotten);
      return QuarantineResult::kListNotSaved;
    }
  }
  return DeleteCopiesOf(forgotten, sourcePath, /*skipFirst=*/false) ? QuarantineResult::kDone
                                                                    : QuarantineResult::kForgottenCopyKept;
}

QuarantineListLoad QuarantineStore::LoadQuarantineList() {
  BusyScope scope(busy_);
  if (!scope) return {};
  const ListState state = LoadForReading();
  return {state == ListState::kRead, state == ListState::kUnreadable, unusable_};
}

// The list file goes first: when it cannot be deleted nothing else is, and the entries still name their
// copies.
QuarantineResult QuarantineStore::ClearQuarantine() {
  BusyScope scope(busy_);
  if (!scope) return QuarantineResult::kBusy;
  std::unique_ptr<FileLock> lock;
  if (const QuarantineResult locked = LockAndReload(lock); locked != QuarantineResult::kDone) return locked;
  std::vector<std::string> copies;
  for (const TQFileList& record : records_) {
    if (std::string copy = StoredCopyOf(record); !copy.empty()) copies.push_back(std::move(copy));
  }
  if (files_.Attributes(listFilePath_) && !files_.DeleteFile(listFilePath_)) return QuarantineResult::kListNotSaved;
  records_.clear();
  unusable_.clear();
  RebuildEntries();
  bool allGone = true;
  for (const std::string& copy : copies) {
    if (files_.Attributes(copy) && !files_.DeleteFile(copy)) allGone = false;
  }
  return allGone ? QuarantineResult::kDone : QuarantineResult::kForgottenCopyKept;
}

void QuarantineStore::EnsureLoaded() {
  if (!loaded_) LoadForReading();
}

// Under the lock when it can be had: a program that writes the list renames the new file over the old,
// which Windows refuses while a reader holds the old one open. A list that only can be read (a program
// folder without the right to write) is still read.
QuarantineStore::ListState QuarantineStore::LoadForReading() {
  const std::unique_ptr<FileLock> lock = files_.TakeLock(lockPath_, lockWait_);
  return Load();
}

// A list file that is there but cannot be read (held by another program, damaged media) leaves no
// entries in memory, and LockAndReload refuses every change on it: taking it for an empty list would
// let the next save erase every entry it holds.
QuarantineStore::ListState QuarantineStore::Load() {
  loaded_ = true;
  records_.clear();
  unusable_.clear();
  const auto text = files_.ReadFile(listFilePath_);
  if (text) {
    ParsedQuarantineList parsed = ParseQuarantineList(*text);
    records_ = std::move(parsed.records);
    unusable_ = std::move(parsed.unusable);
  }
  RebuildEntries();
  if (text) return ListState::kRead;
  return files_.Attributes(listFilePath_) ? ListState::kUnreadable : ListState::kMissing;
}

QuarantineResult QuarantineStore::LockAndReload(std::unique_ptr<FileLock>& lock) {
  lock = files_.TakeLock(lockPath_, lockWait_);
  if (!lock) return QuarantineResult::kListInUse;
  if (Load() == ListState::kUnreadable) return QuarantineResult::kListUnreadable;
  return QuarantineResult::kDone;
}

bool QuarantineStore::Save() { return files_.ReplaceFileAtomically(listFilePath_, FormatQuarantineList(records_)); }

void QuarantineStore::RebuildEntries() {
  entries_.clear();
  for (const TQFileList& record : records_) {
    if (IsUsableRecord(record)) entries_.push_back(record);
  }
}

std::vector<TQFileList>::iterator QuarantineStore::FindRecord(const std::string& sourcePath) {
  return std::find_if(records_.begin(), records_.end(), [&](const TQFileList& record) {
    return IsUsableRecord(record) && EqualsNoCase(record.sourcePath, sourcePath);
  });
}

// Takes every usable record with the source path out of the list, remembering where each stood.
std::vector<QuarantineStore::ForgottenRecord> QuarantineStore::TakeRecords(const std::string& sourcePath) {
  std::vector<ForgottenRecord> forgotten;
  for (size_t i = 0, position = 0; i < records_.size(); ++position) {
    if (IsUsableRecord(records_[i]) && EqualsNoCase(records_[i].sourcePath, sourcePath)) {
      forgotten.push_back({position, std::move(records_[i])});
      records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  RebuildEntries();
  return forgotten;
}

void QuarantineStore::PutBack(std::vector<ForgottenRecord>& forgotten) {
  for (ForgottenRecord& record : forgotten) {
    const size_t position = std::min(record.position, records_.size());
    records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(position), record.record);
  }
  RebuildEntries();
}

// Deletes the stored copies of forgotten records that no remaining entry names; true when the first
// record's copy is gone.
bool QuarantineStore::DeleteCopiesOf(const std::vector<ForgottenRecord>& forgotten, const std::string& sourcePath,
                                     bool skipFirst) {
  bool firstGone = true;
  for (size_t i = skipFirst ? 1 : 0; i < forgotten.size(); ++i) {
    const std::string copy = StoredCopyOf(forgotten[i].record);
    const bool gone =
        copy.empty() || IsCopyNamedByOthers(copy, sourcePath) || !files_.Attributes(copy) || files_.DeleteFile(copy);
    if (i == 0) firstGone = gone;
  }
  return firstGone;
}

bool QuarantineStore::IsInQuarantineFolder(const std::string& path) const {
  return IsPlainFullPath(path) && EqualsNoCase(FolderPart(path), quarantineFolder_) && !IsQuarantineFolderALink();
}

// A Quarantine folder that is a junction or a symbolic link leads out of the program's folder (to
// system32, say): nothing is stored into it, read from it or deleted through it.
bool QuarantineStore::IsQuarantineFolderALink() const {
  const auto attributes = files_.Attributes(quarantineFolder_);
  return attributes && (*attributes & file_attribute::kReparsePoint) != 0;
}

// Lists written before stored copies had names of their own may give two entries one copy.
bool QuarantineStore::IsCopyNamedByOthers(const std::string& copy, const std::string& exceptSourcePath) const {
  return std::any_of(records_.begin(), records_.end(), [&](const TQFileList& record) {
    return !EqualsNoCase(record.sourcePath, exceptSourcePath) && EqualsNoCase(StoredCopyOf(record), copy);
  });
}

bool QuarantineStore::IsNameTaken(const std::string& path) const {
  if (files_.Attributes(path)) return true;
  return std::any_of(records_.begin(), records_.end(),
                     [&](const TQFileList& record) { return EqualsNoCase(StoredCopyOf(record), path); });
}

// The bare name when it is free, else the bare name + "." + 2, 3, ...; empty when no free name is found.
std::string QuarantineStore::FreeStoredPath(const std::string& bareName) const {
  const std::string first = quarantineFolder_ + "\\" + bareName;
  if (!IsPlainFullPath(first)) return {};
  if (!IsNameTaken(first)) return first;
  for (int n = 2; n < kMaxNameTries; ++n) {
    const std::string candidate = first + "." + std::to_string(n);
    if (!IsNameTaken(candidate)) return candidate;
  }
  return {};
}

std::string QuarantineStore::FreeScratchPath(const std::string& folder, const std::string& bareName) const {
  for (int n = 1; n < kMaxNameTries; ++n) {
    const std::string candidate = folder + bareName + "." + std::to_string(n) + ".partial";
    if (!IsNameTaken(candidate)) return candidate;
  }
  return {};
}

// Made empty under the list's lock, so that another program copying a file of the same name picks
// another scratch name.
std::string QuarantineStore::ReserveScratchPath(const std::string& folder, const std::string& bareName) {
  const std::string scratchPath = FreeScratchPath(folder, bareName);
  if (scratchPath.empty() || !files_.WriteFile(scratchPath, "")) return {};
  return scratchPath;
}

// The file is renamed into place next; its data must be on the disk first.
bool QuarantineStore::TransformFile(const std::string& from, const std::string& to, QuarantineDirection direction) {
  return TransformQuarantineFile(files_, from, to, direction, {.flush = true, .pump = pump_});
}

bool QuarantineStore::DeleteStoredCopy(const std::string& copy) {
  for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
    if (!files_.Attributes(copy)) return true;
    if (files_.DeleteFile(copy)) return true;
    if (pump_) pump_();
  }
  return !files_.Attributes(copy);
}

}  // namespace sentrel
