#include "paths/folder_listings.h"

#include "core/text.h"
#include "paths/file_info.h"

#include <array>
#include <cstring>

namespace sentrel {
namespace {

// Well inside the longest path the system's 8-bit functions take: near that limit a name
// can be listed in its folder and still be refused when asked for by its whole path.
constexpr size_t kLongestListedPath = 240;

bool HasDrive(std::string_view path) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return false;
  const char letter = path[0];
  return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

// Paths of another form (relative, UNC, device, with "/" for a separator, near the length
// limit) are asked of the file system as they are.
bool IsListablePath(std::string_view path) {
  return HasDrive(path) && path.size() <= kLongestListedPath && path.find('/') == std::string_view::npos;
}

// After the last backslash; a colon there ("x.txt:stream") is part of the name.
std::string_view LastName(std::string_view path) { return path.substr(path.rfind('\\') + 1); }

bool EndsWithBlankOrDot(std::string_view name) { return !name.empty() && (name.back() == ' ' || name.back() == '.'); }

// "nul", "com1.txt": devices that open in every folder and that no listing shows.
bool IsDeviceName(std::string_view name) {
  std::string base = ToLower1252(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  static constexpr std::array<const char*, 7> kDevices = {"con", "prn", "aux", "nul", "clock$", "conin$", "conout$"};
  for (const char* device : kDevices) {
    if (base == device) return true;
  }
  return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) &&
         ((base[3] >= '0' && base[3] <= '9') || base[3] == '\xB9' || base[3] == '\xB2' || base[3] == '\xB3');
}

// A name that a search finds by its long name alone. Wildcards (the "<", ">" and '"' that
// the system also takes for wildcards among them) match many names, "~" may be a short
// name, and ":" names a stream of a file; those are asked of the file system.
bool IsPlainName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr("*?<>\"|:~", c) != nullptr) return false;
  }
  return !IsDeviceName(name);
}

// Windows finds "x.exe." and "x.exe " as "x.exe".
std::string_view WithoutTrailingBlanksAndDots(std::string_view name) {
  while (EndsWithBlankOrDot(name)) name.remove_suffix(1);
  return name;
}

}  // namespace

bool FolderListings::FilePresent(const std::string& path) {
  if (!IsListablePath(path)) return IsFilePresent(files_, path);
  std::string_view folder = path;
  std::string_view name = LastName(path);
  folder.remove_suffix(name.size());
  if (name.empty()) {
    // "C:\x\": no search takes that for a file, and only a file x might be opened as one.
    folder.remove_suffix(1);
    name = LastName(folder);
    folder.remove_suffix(name.size());
    if (folder.size() < 3 || EndsWithBlankOrDot(name)) return IsFilePresent(files_, path);
  } else {
    name = WithoutTrailingBlanksAndDots(name);
  }
  const Answer answer = Look(folder, name);
  if (answer == Answer::kFolder || answer == Answer::kNothing) return false;
  return IsFilePresent(files_, path);
}

bool FolderListings::FolderPresent(const std::string& path) {
  std::string_view folder = path;
  if (folder.ends_with('\\')) folder.remove_suffix(1);
  if (IsListablePath(path) && folder.size() > 2 && !folder.ends_with('\\')) {
    const std::string_view name = LastName(folder);
    // Trailing dots of a folder's name are not all dropped as a file name's are.
    if (!EndsWithBlankOrDot(name)) {
      const Answer answer = Look(folder.substr(0, folder.size() - name.size()), name);
      if (answer == Answer::kFile || answer == Answer::kNothing) return false;
    }
  }
  const auto attributes = files_.Attributes(path);
  return attributes && (*attributes & file_attribute::kDirectory) != 0;
}

FolderListings::Answer FolderListings::Look(std::string_view folder, std::string_view name) {
  if (!IsPlainName(name)) return Answer::kAsk;
  const Listing& listing = ListingOf(folder);
  if (listing.state == State::kAbsent) return Answer::kNothing;
  if (listing.state == State::kUnreadable) return Answer::kAsk;
  const auto entry = listing.entries.find(ToLower1252(name));
  if (entry == listing.entries.end()) return Answer::kNothing;
  switch (entry->second) {
    case Kind::kFile:
      return Answer::kFile;
    case Kind::kFolder:
      return Answer::kFolder;
    case Kind::kUnsure:
      break;
  }
  return Answer::kAsk;
}

// A folder is looked up in its parent's listing before it is searched: a database names
// thousands of folders that do not exist (vendors under Program Files, folders of their
// own under the profile), and the one listing of their parent tells each of them missing
// without a call of its own. A folder the parent cannot tell (a drive's root, a parent
// that cannot be listed, a name the listing does not hold as written) is searched.
//
// A search that starts lists the folder; even an empty folder other than a drive's root
// yields "." to it. One that does not start leaves the folder unlisted: it exists (its
// parent says so, or cannot say) but cannot be listed, and each of its names is asked for
// alone.
const FolderListings::Listing& FolderListings::ListingOf(std::string_view folder) {
  std::string key = ToLower1252(folder);
  if (auto known = listings_.find(key); known != listings_.end()) return known->second;

  Listing listing;
  const Answer inParent = LookInParent(folder);
  if (inParent == Answer::kNothing || inParent == Answer::kFile) {
    listing.state = State::kAbsent;
  } else {
    const FindResult found = files_.Search(std::string(folder) + "*");
    if (!found.entries.empty() || found.firstIsFolder) {
      listing.state = State::kListed;
      for (const FileEntry& entry : found.entries) {
        auto [at, added] =
            listing.entries.try_emplace(ToLower1252(entry.name), entry.IsFolder() ? Kind::kFolder : Kind::kFile);
        // Two names that differ only in case: which of them a search for one finds is the
        // file system's to say.
        if (!added) at->second = Kind::kUnsure;
      }
    }
  }
  return listings_.insert_or_assign(std::move(key), std::move(listing)).first->second;
}

// "." and "..", and names with trailing blanks or dots, stand for other names than a
// listing shows; those are not looked up.
FolderListings::Answer FolderListings::LookInParent(std::string_view folder) {
  if (!HasDrive(folder) || folder.size() <= 3) return Answer::kAsk;
  const std::string_view withoutBackslash = folder.substr(0, folder.size() - 1);
  const size_t cut = withoutBackslash.rfind('\\');
  if (cut == std::string_view::npos) return Answer::kAsk;
  const std::string_view name = withoutBackslash.substr(cut + 1);
  if (EndsWithBlankOrDot(name)) return Answer::kAsk;
  return Look(withoutBackslash.substr(0, cut + 1), name);
}

void FolderListings::ListFolderOf(std::string_view path) {
  if (!IsListablePath(path)) return;
  const std::string_view folder = path.substr(0, path.size() - LastName(path).size());
  if (folder.size() >= 3) ListingOf(folder);
}

}  // namespace sentrel
