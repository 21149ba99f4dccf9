// Walking the signature database from its first line: section markers set the root
// folder that the signature lines after them are relative to.
#pragma once

#include "db/signature_database.h"
#include "db/signature_line.h"
#include "paths/folder_macros.h"
#include "paths/system_folders.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sentrel {

enum class MarkerRoot { None, WindowsFolder, SystemFolder, ProgramFilesFolder };

struct SectionMarker {
  std::string_view text;
  MarkerRoot root;
};

// The markers in the one order in which a line is tested for them. A marker's line
// must be followed by a signature line, so a second marker directly after a first
// one is honoured only when it comes later in this order.
inline constexpr std::array<SectionMarker, 4> kSectionMarkers = {{
    {"[Start]", MarkerRoot::None},
    {"[Win32Root]", MarkerRoot::WindowsFolder},
    {"[System32Root]", MarkerRoot::SystemFolder},
    {"[ProgramFiles32Root]", MarkerRoot::ProgramFilesFolder},
}};

// One signature line as the scan takes it.
struct SignatureEntry {
  std::string line;        // the line as read, after the markers before it
  bool noProcess = false;  // the line held "/0/"
  TsVirName record;        // the parsed line, folder macros expanded
};

class SignatureReader {
 public:
  // Rewinds the database and passes over its first line, the database date.
  SignatureReader(SignatureDatabase& database, SystemFolders& folders);

  // The next signature line with the markers before it applied; nothing at the end of
  // the data. A line read after a marker is taken as a signature line even when it
  // is the end of the data.
  std::optional<std::string> NextLine();
  // The same, with "/0/" removed and the line parsed under the current root.
  std::optional<SignatureEntry> Next();

  const std::string& Root() const { return root_; }
  // The number of the line read last, counting the date line as 1: where a scan that
  // stops was.
  size_t LineNumber() const { return lineNumber_; }

 private:
  std::string ReadLine();

  SignatureDatabase& database_;
  SystemFolders& folders_;
  FolderMacros macros_;
  std::string root_;
  size_t lineNumber_ = 0;
};

}  // namespace sentrel
