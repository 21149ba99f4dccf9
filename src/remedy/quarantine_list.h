// The entries of the quarantine and their list file, Quarantine.info: five lines per entry, each ended by
// CR LF, in the order the entries were added; no header and no count.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

// The task of a file added by hand, which has no alert behind it.
inline constexpr std::string_view kHandAddedTask = "Unknown";

// One quarantined file: the design's TQFileList names one entry of the quarantine's list,
// not a list.
struct TQFileList {
  std::string sourcePath;  // the full path of the file when it was quarantined; identifies the entry
  std::string storedPath;  // the full path of its stored copy in the quarantine folder
  std::string task;        // the alert name, or "Unknown" for a file added by hand
  std::string added;       // short date + ", " + long time of the addition
  std::string digest;      // MD5 as 32 lower-case hexadecimal digits, or empty for a file added by hand

  bool operator==(const TQFileList&) const = default;
};

// A record of the list file that names no source or no stored copy: it cannot be listed, restored or
// removed, but it is written back as it was read.
struct UnusableQuarantineRecord {
  size_t lineNumber = 0;   // the record's first line, counted from 1
  std::string sourcePath;  // that line as written
};

struct ParsedQuarantineList {
  std::vector<TQFileList> records;  // every record of the file, in its order
  std::vector<UnusableQuarantineRecord> unusable;
};

// Whether the record names both its source and its stored copy, so that it can be acted on.
bool IsUsableRecord(const TQFileList& record);

std::string FormatQuarantineList(std::span<const TQFileList> records);

// Reads records of five lines until the end; lines may end in CR LF, LF or CR, and a line missing at the
// end reads as empty text. Every record is kept, however odd its fields, so that writing the list back
// loses none of them; empty lines after the last record are no record.
ParsedQuarantineList ParseQuarantineList(std::string_view text);

// A full path on a drive ("C:\x\y") or a share ("\\server\share\y") whose parts are all names: none empty,
// "." or "..", none ending in a dot or a blank (which Windows strips, so "..." would climb), none with a
// character that Windows refuses in a name. The drive root ("C:") counts only as a folder.
bool IsPlainFullPath(std::string_view path);
bool IsPlainFolderPath(std::string_view folder);  // the same for a folder, with or without its final "\"

}  // namespace sentrel
