// Text helpers for 8-bit strings in code page 1252, the program's only text form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

char LowerChar1252(char c);
char UpperChar1252(char c);
std::string ToLower1252(std::string_view text);
std::string ToUpper1252(std::string_view text);

// Equality and ordering without regard to case: both sides lower-cased in code page 1252.
bool EqualsNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::string_view a, std::string_view b);
bool ContainsNoCase(std::string_view text, std::string_view part);

// Upper-casing of the ASCII letters only, as process names are compared.
bool EqualsAsciiNoCase(std::string_view a, std::string_view b);

// Conversion between code page 1252 and UTF-16 code units; a code unit without a
// place in code page 1252 becomes '?'.
std::u16string Utf16From1252(std::string_view text);
std::string Text1252FromUtf16(std::u16string_view text);

// One line of a text file and the bytes that end it: CR LF, LF, a lone CR, or nothing
// for a last line without a line end.
struct TextLine {
  std::string_view text;
  std::string_view end;
};

// The lines of a text; joining text and end of every line gives the text back, byte for byte.
std::vector<TextLine> SplitTextLines(std::string_view text);

// Replaces every occurrence of what, from left to right, without looking at what it put
// in; an empty what replaces nothing.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with);

// The part of a path after its last backslash (or colon), and the part before it.
std::string_view FileNamePart(std::string_view path);
std::string_view FolderPart(std::string_view path);

// Whether the text holds a NUL, where the system's functions would end it.
inline bool HoldsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

}  // namespace sentrel
