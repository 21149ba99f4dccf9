/*
 * File operations built from a few primitives (MapFile, Attributes, CreateFolder, and the calls
 * FileReplacement makes), plus a wildcard match that ignores case. Reading walks a mapping of the
 * whole file from its start. Writing goes through FileReplacement, so the target changes in one
 * rename or not at all. A folder chain is made from the deepest existing ancestor downward.
 */
#include "platform/file_system.h"

#include "core/text.h"
#include "platform/file_replacement.h"

#include <algorithm>
#include <vector>

namespace sentrel {
namespace {

class MappedFileReader : public FileReader {
 public:
  explicit MappedFileReader(std::unique_ptr<MappedFile> mapped) : mapped_(std::move(mapped)) {}
  // Never fails and returns 0 at the end; with 4 bytes left and a length of 10, it copies 4 and
  // reaches the end.
  std::optional<size_t> Read(unsigned char* buffer, size_t length) override {
    const uint64_t left = mapped_->Length() - position_;
    const size_t count = left < length ? static_cast<size_t>(left) : length;
    std::copy_n(mapped_->Data() + position_, count, buffer);
    position_ += count;
    return count;
  }

 private:
  std::unique_ptr<MappedFile> mapped_;
  uint64_t position_ = 0;
};

}  // namespace

std::unique_ptr<FileReader> FileSystem::OpenForReading(const std::string& path) {
  auto mapped = MapFile(path);
  if (!mapped) return nullptr;
  return std::make_unique<MappedFileReader>(std::move(mapped));
}

bool FileSystem::WriteFile(const std::string& path, std::string_view bytes) {
  constexpr uint32_t kRefused = file_attribute::kReadOnly | file_attribute::kHidden | file_attribute::kSystem;
  const std::optional<uint32_t> attributes = Attributes(path);
  // An existing file marked read-only, hidden or system is left unchanged and reported as not
  // written; a missing path goes on to the replacement.
  if (attributes && (*attributes & file_attribute::kDirectory) == 0 && (*attributes & kRefused) != 0) return false;
  return ReplaceFileAtomically(path, bytes);
}

bool FileSystem::ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  std::unique_ptr<FileReplacement> replacement = FileReplacement::Begin(*this, path);
  // If Write fails, Commit is never called, and the replacement's destructor deletes the scratch.
  return replacement && replacement->Write(bytes) && replacement->Commit();
}

bool FileSystem::CreateFolderChain(const std::string& folder) {
  auto isFolder = [this](const std::string& path) {
    const std::optional<uint32_t> attributes = Attributes(path);
    return attributes && (*attributes & file_attribute::kDirectory) != 0;
  };
  std::string current = folder;
  while (current.size() > 3 && (current.back() == '\\' || current.back() == '/')) current.pop_back();
  std::vector<std::string> missing;
  std::optional<uint32_t> existing;
  // A drive's root ("C:") is there whether or not it answers for itself.
  while (!(existing = Attributes(current)) && !(current.size() == 2 && current[1] == ':')) {
    // For "C:\a\b\c" with only "C:\a" present, "C:\a\b\c" and then "C:\a\b" are recorded as
    // missing.
    missing.push_back(current);
    const size_t cut = current.find_last_of("\\/");
    // A relative name with no separator that does not exist ends here, before anything is created.
    if (cut == std::string::npos) return false;
    current.resize(cut);
  }
  // An ancestor that is a file stops the chain.
  if (existing && (*existing & file_attribute::kDirectory) == 0) return false;
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
    // Created shallowest first; a failed CreateFolder is forgiven when the folder exists
    // afterward.
    if (!CreateFolder(*level) && !isFolder(*level)) return false;
  }
  return true;
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  // "*.*" thus matches names without a dot too.
  if (pattern == "*.*") pattern = "*";
  // Backtracking over the last '*': on a mismatch, let that star take one more character.
  size_t n = 0, p = 0;
  size_t starPattern = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = ++p;
      starName = n;
      continue;
    }
    if (p < pattern.size() && (pattern[p] == '?' || LowerChar1252(pattern[p]) == LowerChar1252(name[n]))) {
      ++p;
      ++n;
      continue;
    }
    if (starPattern == std::string_view::npos) return false;
    p = starPattern;
    // Trace of "abcbd" against "a*bd": the first 'b' fails at 'c', the star takes "bc", and "bd"
    // then matches.
    n = ++starName;
  }
  // Trailing dots and stars of the pattern match the empty rest of the name.
  while (p < pattern.size() && (pattern[p] == '.' || pattern[p] == '*')) ++p;
  return p == pattern.size();
}

}  // namespace sentrel
