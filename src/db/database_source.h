// The maintainer's side of files.dat: the plain-text source a database is made from,
// its layout, and the packing and unpacking of the data file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

// The date line fills exactly the first 35 bytes with its CR LF and the closing
// line the last 6: a partial update overwrites both in place.
inline constexpr size_t kHeaderLineLength = 33;
inline constexpr size_t kTerminatorLineLength = 4;

struct SourceProblem {
  size_t lineNumber = 0;  // counted from 1; 0 for the text as a whole
  std::string message;
};

// CR LF line ends for a source written with LF alone, and a CR LF after a last line
// that has none. A source already in CR LF form comes back byte for byte.
std::string NormalizeLineEnds(std::string_view source);

// The layout every database text needs: a date line of 33 characters, a closing line
// of 4, and nothing but CR LF pairs between lines.
std::vector<SourceProblem> CheckDatabaseLayout(std::string_view text);

struct PackResult {
  std::optional<std::string> fileBytes;
  std::string error;
};

// files.dat from a source: line ends normalized, layout checked, bzip2, scrambled.
PackResult PackDatabaseSource(std::string_view source);

struct UnpackResult {
  std::optional<std::string> text;
  std::string error;
};

// The text of a files.dat, whether it holds bzip2 data (as delivered) or plain text
// (as the program writes it back after a partial update).
UnpackResult UnpackDatabaseFile(std::string_view fileBytes);

}  // namespace sentrel
