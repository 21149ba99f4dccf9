// The alert list: what the last quick scan found, one item per infected file or folder,
// in the order found. The fix and the quarantine work on it afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace sentrel {

enum class AlertKind {
  kFile,          // a reported file; it has a line
  kFolder,        // a folder named by a folder signature; it has a line
  kSubFolder,     // a folder inside a flagged folder; no line of its own
  kFileInFolder,  // a file inside a flagged folder; no line of its own
};

// One alert: a file or folder the scan found. TFileList is the design's name for the item
// type of the alert list; one TFileList is one item, not a list.
struct TFileList {
  std::string path;
  // The signature name, or a generated "Sys32." or "Lock:Sys32." name; "Lock:" marks a
  // file that the fix and the quarantine leave alone.
  std::string name;
  AlertKind kind = AlertKind::kFile;
  int32_t lineIndex = -1;  // the item's line in the alert lines once the scan has ended
  std::string digest{};    // empty for folders

  bool IsFolderAlert() const { return kind == AlertKind::kFolder; }
  bool IsSubFolder() const { return kind == AlertKind::kSubFolder; }
  bool IsFileInFolder() const { return kind == AlertKind::kFileInFolder; }
};

class AlertList {
 public:
  // Appends the item; false, with nothing changed, when its path is listed already.
  bool Add(TFileList item);
  // Whether an item has this path, compared without regard to case.
  bool Listed(std::string_view path) const;
  void Clear();

  const std::vector<TFileList>& Items() const { return items_; }
  std::vector<TFileList>& Items() { return items_; }
  size_t Count() const { return items_.size(); }

 private:
  std::vector<TFileList> items_;
  std::unordered_set<std::string> lowerPaths_;
};

inline constexpr std::string_view kLockMark = "Lock:";

// The name an alert is shown under: its name without its first "Lock:".
std::string DisplayName(std::string_view name);

// "Sys32." (or "Lock:Sys32.") and the file name of the path up to its first ".", or the
// whole file name when nothing stands before that ".".
std::string GeneratedAlertName(std::string_view path, bool locked);

}  // namespace sentrel
