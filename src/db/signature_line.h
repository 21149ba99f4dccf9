// One signature line of the database, split into its record.
#pragma once

#include <string>
#include <string_view>

namespace sentrel {

class FolderMacros;

// A parsed signature line. TsVirName ("virus name") is the design's name for the record,
// after the name it shows; it holds the whole line's meaning, not just the name.
struct TsVirName {
  std::string FileName;  // the target's file name or absolute path; empty for folder and digest-only lines
  std::string Name;      // the name shown to the user, made up from the target when the line has none
  std::string MD5;       // the digest of the prefix; empty without a prefix or with "0"
  std::string Folder;    // the current root, or the flagged folder; empty for digest-only lines

  bool operator==(const TsVirName&) const = default;
};

enum class SignatureKind {
  File,        // the file named by Folder and FileName; FileName may be a pattern
  Folder,      // Folder and everything in it
  DigestOnly,  // a running or starting file with the digest MD5
  Empty,       // matches nothing
};

SignatureKind KindOf(const TsVirName& record);

// The token that keeps a line's file from being looked for among running processes.
inline constexpr std::string_view kNoProcessToken = "/0/";

// Removes every "/0/" (one pass, left to right) and tells whether there was one.
bool RemoveNoProcessTokens(std::string& line);

// Splits a line whose "/0/" tokens are already removed, under the current root,
// leaving folder macros as they are written.
TsVirName ParseSignatureLine(std::string_view line, std::string_view root);
// The same with the folder macros of FileName and Folder expanded.
TsVirName ParseSignatureLine(std::string_view line, std::string_view root, FolderMacros& macros);

}  // namespace sentrel
