// Small text operations the inspection tools share: trimming as the system's own
// tools trim, ASCII lower-casing, and lines that keep their own line ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

// Without the blanks and control characters (every byte up to the space) at both ends.
std::string_view TrimBlanks(std::string_view text);
// Only the ASCII letters lower-cased; every other byte stays.
std::string LowerAscii(std::string_view text);

// One line of a text file and the bytes that end it: CR LF, LF, a lone CR, or nothing
// for a last line without a line end.
struct TextLine {
  std::string_view text;
  std::string_view end;
};

// The lines of a text; joining text and end of every line gives the text back, byte for byte.
std::vector<TextLine> SplitTextLines(std::string_view text);

}  // namespace sentrel
