/*
 * Hands out the database's signature lines one at a time. The constructor moves the cursor past
 * the date line, and each later read advances both the cursor and the line count. NextLine applies
 * any markers in table order: each one replaces the root, and the line after it is read. Next
 * removes "/0/" and parses the line under that root with the folder macros expanded.
 */
#include "db/signature_reader.h"

#include "db/line_reader.h"

namespace sentrel {

SignatureReader::SignatureReader(SignatureDatabase& database, SystemFolders& folders)
    : database_(database), folders_(folders), macros_(folders) {
  database_.ReadDatabaseDate();
  lineNumber_ = 1;
}

std::string SignatureReader::ReadLine() {
  ++lineNumber_;
  return database_.ReadNextLine();
}

std::optional<std::string> SignatureReader::NextLine() {
  std::string line = ReadLine();
  // Only the first line read is compared with the end of data; a line read after a marker is
  // returned whatever it holds.
  if (line == kEndOfData) return std::nullopt;
  for (const SectionMarker& marker : kSectionMarkers) {
    if (!line.starts_with(marker.text)) continue;
    const std::string_view rest = std::string_view(line).substr(marker.text.size());
    switch (marker.root) {
      case MarkerRoot::None:
        // The text after [Start] is ignored.
        root_.clear();
        break;
      case MarkerRoot::WindowsFolder:
        // The folder and the text after the marker are joined with no separator added.
        root_ = folders_.WindowsFolder() + std::string(rest);
        break;
      case MarkerRoot::SystemFolder:
        root_ = folders_.SystemFolder() + std::string(rest);
        break;
      case MarkerRoot::ProgramFilesFolder:
        root_ = folders_.ProgramFilesFolder() + std::string(rest);
        break;
    }
    line = ReadLine();
  }
  return line;
}

std::optional<SignatureEntry> SignatureReader::Next() {
  auto line = NextLine();
  if (!line) return std::nullopt;
  SignatureEntry entry;
  entry.line = std::move(*line);
  // Parses a copy, so entry.line keeps its "/0/" tokens.
  std::string parsed = entry.line;
  entry.noProcess = RemoveNoProcessTokens(parsed);
  entry.record = ParseSignatureLine(parsed, root_, macros_);
  return entry;
}

}  // namespace sentrel
