#include "remedy/quarantine_store.h"

#include <algorithm>
#include <cstdint>

#include "core/text.h"

namespace sentrel {
namespace {

constexpr size_t kChunkLength = 4096;
// Chunks are gathered into one write, and window messages run once per write.
constexpr size_t kWriteLength = 16 * kChunkLength;
// A stored copy that a scanner or an indexer holds open goes away after a few tries; one that does not
// is left to the entry that names it.
constexpr int kDeleteAttempts = 10;
constexpr int kMaxNameTries = 10000;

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
  return result == QuarantineResult::kDone || result == QuarantineResult::kRestoredCopyKept;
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
      listFilePath_(files.ProgramFolder() + "Quarantine.info") {}

const std::vector<TQFileList>& QuarantineStore::Entries() {
  EnsureLoaded();
  return entries_;
}

bool QuarantineStore::IsQuarantined(const std::string& sourcePath) {
  EnsureLoaded();
  return FindEntry(sourcePath) != entries_.end();
}

QuarantineResult QuarantineStore::QuarantineFile(const std::string& path, const std::string& task,
                                                 const std::string& digest) {
  BusyScope scope(busy_);
  if (!scope) return QuarantineResult::kBusy;
  EnsureLoaded();
  if (FindEntry(path) != entries_.end()) return QuarantineResult::kAlreadyQuarantined;
  // An entry that a restore would refuse is not made in the first place.
  if (!IsPlainFullPath(path)) return QuarantineResult::kUnsafePath;

  const LocalTime now = system_.Now();
  const std::string added = system_.FormatShortDate(now) + ", " + system_.FormatLongTime(now);

  const auto attributes = files_.Attributes(quarantineFolder_);
  if (attributes && (*attributes & file_attribute::kDirectory) == 0) return QuarantineResult::kFolderUnavailable;
  if (IsQuarantineFolderALink()) return QuarantineResult::kFolderUnavailable;
  if (!attributes && !files_.CreateFolder(quarantineFolder_)) return QuarantineResult::kFolderUnavailable;

  // Two files of one name from different folders each get a stored copy of their own.
  const std::string bareName(FileNamePart(path));
  const std::string storedPath = FreeStoredPath(bareName);
  const std::string scratchPath = FreeScratchPath(quarantineFolder_ + "\\", bareName);
  if (storedPath.empty() || scratchPath.empty()) return QuarantineResult::kCopyFailed;

  // The copy is encoded on its way in and gets its name only when whole, so a failure half-way leaves
  // nothing behind.
  if (!TransformFile(path, scratchPath, QuarantineDirection::kStore) ||
      !files_.MoveFile(scratchPath, storedPath, /*replaceExisting=*/false)) {
    files_.DeleteFile(scratchPath);
    return QuarantineResult::kCopyFailed;
  }
  entries_.push_back({path, storedPath, task, added, digest});
  if (!Save()) {
    entries_.pop_back();
    files_.DeleteFile(storedPath);
    return QuarantineResult::kListNotSaved;
  }
  return QuarantineResult::kDone;
}

QuarantineResult QuarantineStore::RestoreFile(const std::string& sourcePath, const std::string& destinationFolder) {
  BusyScope scope(busy_);
  if (!scope) return QuarantineResult::kBusy;
  EnsureLoaded();
  const auto entry = FindEntry(sourcePath);
  if (entry == entries_.end()) return QuarantineResult::kNotQuarantined;
  const std::string entrySource = entry->sourcePath;
  const std::string storedPath = entry->storedPath;

  // The list file is text a person can edit: a restore writes only the entry's bare name into a plain
  // folder and reads only from the quarantine folder, whatever the entry says.
  std::string folder = destinationFolder;
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  if (!IsPlainFullPath(entrySource) || !IsPlainFolderPath(folder) || !IsInQuarantineFolder(storedPath)) {
    return QuarantineResult::kUnsafePath;
  }
  const auto storedAttributes = files_.Attributes(storedPath);
  if (!storedAttributes || (*storedAttributes & file_attribute::kDirectory) != 0) {
    return QuarantineResult::kStoredCopyMissing;
  }
  if (!EnsureFolderChain(folder)) return QuarantineResult::kCopyFailed;

  // Decoded beside its destination and moved over it when whole: the stored copy is never touched, so a
  // failure leaves it encoded and its entry able to try again.
  const std::string bareName(FileNamePart(entrySource));
  const std::string scratchPath = FreeScratchPath(folder, bareName);
  if (scratchPath.empty()) return QuarantineResult::kCopyFailed;
  if (!TransformFile(storedPath, scratchPath, QuarantineDirection::kRestore) ||
      !files_.MoveFile(scratchPath, folder + bareName, /*replaceExisting=*/true)) {
    files_.DeleteFile(scratchPath);
    return QuarantineResult::kCopyFailed;
  }

  if (!IsStoredPathShared(storedPath, entrySource) && !DeleteStoredCopy(storedPath)) {
    return QuarantineResult::kRestoredCopyKept;
  }
  ForgetEntries(entrySource);
  return Save() ? QuarantineResult::kDone : QuarantineResult::kListNotSaved;
}

bool QuarantineStore::RemoveQuarantineEntry(const std::string& sourcePath) {
  BusyScope scope(busy_);
  if (!scope) return false;
  EnsureLoaded();
  return ForgetEntries(sourcePath);
}

QuarantineListLoad QuarantineStore::LoadQuarantineList() {
  BusyScope scope(busy_);
  if (!scope) return {};
  return Load();
}

bool QuarantineStore::SaveQuarantineList() {
  BusyScope scope(busy_);
  if (!scope) return false;
  return Save();
}

bool QuarantineStore::ClearQuarantine() {
  BusyScope scope(busy_);
  if (!scope) return false;
  EnsureLoaded();
  for (const TQFileList& entry : entries_) {
    if (IsInQuarantineFolder(entry.storedPath)) files_.DeleteFile(entry.storedPath);
  }
  entries_.clear();
  dropped_.clear();
  files_.DeleteFile(listFilePath_);
  return true;
}

void QuarantineStore::EnsureLoaded() {
  if (!loaded_) Load();
}

QuarantineListLoad QuarantineStore::Load() {
  loaded_ = true;
  entries_.clear();
  dropped_.clear();
  const auto text = files_.ReadFile(listFilePath_);
  if (!text) return {};
  ParsedQuarantineList parsed = ParseQuarantineList(*text);
  entries_ = std::move(parsed.entries);
  dropped_ = std::move(parsed.dropped);
  return {true, dropped_};
}

bool QuarantineStore::Save() { return files_.ReplaceFileAtomically(listFilePath_, FormatQuarantineList(entries_)); }

std::vector<TQFileList>::iterator QuarantineStore::FindEntry(const std::string& sourcePath) {
  return std::find_if(entries_.begin(), entries_.end(),
                      [&](const TQFileList& entry) { return EqualsNoCase(entry.sourcePath, sourcePath); });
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
bool QuarantineStore::IsStoredPathShared(const std::string& storedPath, const std::string& exceptSourcePath) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const TQFileList& entry) {
    return EqualsNoCase(entry.storedPath, storedPath) && !EqualsNoCase(entry.sourcePath, exceptSourcePath);
  });
}

bool QuarantineStore::IsNameTaken(const std::string& path) const {
  if (files_.Attributes(path)) return true;
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const TQFileList& entry) { return EqualsNoCase(entry.storedPath, path); });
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

// Creates the folder (ending in "\") with every missing parent.
bool QuarantineStore::EnsureFolderChain(const std::string& folder) {
  std::vector<std::string> missing;
  std::string current = folder.substr(0, folder.size() - 1);
  while (!files_.Attributes(current)) {
    missing.push_back(current);
    const size_t cut = current.find_last_of('\\');
    if (cut == std::string::npos) return false;
    current.resize(cut);
  }
  if ((*files_.Attributes(current) & file_attribute::kDirectory) == 0) return false;
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
    if (!files_.CreateFolder(*level)) return false;
  }
  return true;
}

// Streams the file through the transform in chunks, so memory does not grow with the file.
// Reads the file piece by piece through one buffer, so neither the heap nor the address space
// grows with the file (a mapping of a large file fails in a 32-bit process).
bool QuarantineStore::TransformFile(const std::string& from, const std::string& to, QuarantineDirection direction) {
  const auto source = files_.OpenForReading(from);
  if (!source) return false;
  auto writer = files_.CreateFile(to);
  if (!writer) return false;
  QuarantineTransform transform(direction);
  // On the heap: window messages run inside this loop, and their handlers want the stack.
  std::vector<uint8_t> buffer(kWriteLength);
  while (true) {
    if (pump_) pump_();
    // The buffer is filled whole before it is transformed: only the last piece may end inside a block.
    size_t filled = 0;
    while (filled < buffer.size()) {
      const std::optional<size_t> read = source->Read(buffer.data() + filled, buffer.size() - filled);
      if (!read) {
        writer->Close();
        return false;
      }
      if (*read == 0) break;
      filled += *read;
    }
    if (filled == 0) break;
    transform.Process(buffer.data(), buffer.data(), filled);
    if (!writer->Write(std::string_view(reinterpret_cast<const char*>(buffer.data()), filled))) {
      writer->Close();
      return false;
    }
    if (filled < buffer.size()) break;
  }
  // The file is renamed into place next; its data must be on the disk first.
  const bool flushed = writer->Flush();
  return writer->Close() && flushed;
}

bool QuarantineStore::DeleteStoredCopy(const std::string& storedPath) {
  for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
    if (!files_.Attributes(storedPath)) return true;
    if (files_.DeleteFile(storedPath)) return true;
    if (pump_) pump_();
  }
  return !files_.Attributes(storedPath);
}

// Forgets every entry with the source path. A stored copy is deleted only inside the quarantine folder
// and only when no other entry names it; the result tells whether the first entry's copy is gone.
bool QuarantineStore::ForgetEntries(const std::string& sourcePath) {
  bool firstGone = false;
  bool found = false;
  for (auto entry = FindEntry(sourcePath); entry != entries_.end(); entry = FindEntry(sourcePath)) {
    const std::string storedPath = entry->storedPath;
    const std::string entrySource = entry->sourcePath;
    entries_.erase(entry);
    bool gone = true;
    if (!IsInQuarantineFolder(storedPath)) {
      gone = false;
    } else if (!IsStoredPathShared(storedPath, entrySource) && files_.Attributes(storedPath)) {
      gone = files_.DeleteFile(storedPath);
    }
    if (!found) firstGone = gone;
    found = true;
  }
  return found && firstGone;
}

}  // namespace sentrel
