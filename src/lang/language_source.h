// The maintainer's side of language files: the English source that a translation starts
// from, the check of a translated source against the layout, and the conversion between
// a source and the scrambled file that the program reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

// A source from the built-in texts: a header of comment lines, "begin():", one line per
// control caption and message in file order, and one line after them so that the last
// message is read. Lines end with CR LF.
std::string LanguageTemplate();

// The source's lines with CR LF line ends, whatever ends the lines had (a source edited
// with LF alone packs the same), and a line end after the last line.
std::string NormalizeLanguageSource(std::string_view source);

struct LanguageSourceLine {
  int lineNumber = 0;  // in the source, from 1
  std::string place;   // the control or message it replaces ("main window Button17")
  std::string builtIn;
  std::string text;
};

struct LanguageSourceProblem {
  int lineNumber = 0;  // 0: the source as a whole
  std::string message;
};

struct LanguageSourceCheck {
  std::vector<LanguageSourceLine> lines;
  std::vector<LanguageSourceProblem> problems;
};

// Which line replaces what, and what in the source the program would read otherwise
// than the maintainer means: no "begin():" line, too few lines (the last one is read
// only when another line follows it), a line longer than the program reads, a caption
// whose "&&" (a written "&") was lost, a message that lost the "%f" its number goes in or
// whose placeholders differ, a lone CR, and a text that lost the leading or trailing blank
// or the closing "(" or ":" that the program joins it with a name or a number by.
LanguageSourceCheck CheckLanguageSource(std::string_view source);

// The decoded file read line by line as the program reads it (each line ends at a CR, whose
// LF is skipped; the line whose end ends the data reads as "_end"): the first line it
// would read otherwise than written, or nothing when every text is read whole.
std::optional<LanguageSourceProblem> CheckLanguageFileAsRead(std::string_view decoded);

// Whether the decoded text has the "begin():" line the program searches for.
bool HasLanguageBeginLine(std::string_view text);

// The scrambled file of a source; the source is normalized first.
std::string PackLanguageSource(std::string_view source);
std::string UnpackLanguageFile(std::string_view file);

}  // namespace sentrel
