/*
 * Case mapping, case-blind comparison, conversion to and from UTF-16, line splitting, replacing
 * and path splitting for code page 1252 strings. Every case-blind function goes byte by byte
 * through LowerChar1252, so they all agree with ToLower1252. The two UTF-16 functions share one
 * table of 32 entries for the bytes 0x80 to 0x9F.
 */
#include "core/text.h"

#include <algorithm>
#include <array>

namespace sentrel {
namespace {

// Code page 1252 bytes 0x80 to 0x9F; the five holes map to their own value, as Windows does.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char LowerChar1252(char c) {
  auto b = static_cast<unsigned char>(c);
  // Letters move by 0x20 in both halves: 'A' (0x41) becomes 0x61 and 0xC0 becomes 0xE0. 0xD7 is
  // left out of the range, and the four pairs in the switch lie outside it, so each is listed
  // alone.
  if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) return static_cast<char>(b + 0x20);
  switch (b) {
    case 0x8A:
      return static_cast<char>(0x9A);  // S caron
    case 0x8C:
      return static_cast<char>(0x9C);  // OE
    case 0x8E:
      return static_cast<char>(0x9E);  // Z caron
    case 0x9F:
      return static_cast<char>(0xFF);  // Y diaeresis
    default:
      return c;
  }
}

char UpperChar1252(char c) {
  auto b = static_cast<unsigned char>(c);
  // This mirrors LowerChar1252, with 0xF7 left out, so upper-casing any letter that LowerChar1252
  // maps gives that letter back.
  if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) return static_cast<char>(b - 0x20);
  switch (b) {
    case 0x9A:
      return static_cast<char>(0x8A);
    case 0x9C:
      return static_cast<char>(0x8C);
    case 0x9E:
      return static_cast<char>(0x8E);
    case 0xFF:
      return static_cast<char>(0x9F);
    default:
      return c;
  }
}

std::string ToLower1252(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), LowerChar1252);
  return result;
}

std::string ToUpper1252(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), UpperChar1252);
  return result;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerChar1252(a[i]) != LowerChar1252(b[i])) return false;
  }
  return true;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    // Bytes are compared unsigned, so 0xE9 sorts after 'z' (0x7A) rather than before it, as a
    // signed char would.
    auto x = static_cast<unsigned char>(LowerChar1252(a[i]));
    auto y = static_cast<unsigned char>(LowerChar1252(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  // An empty part is found at position 0, so every text contains it.
  return ToLower1252(text).find(ToLower1252(part)) != std::string::npos;
}

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

std::u16string Utf16From1252(std::string_view text) {
  std::u16string result;
  result.reserve(text.size());
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    result.push_back(b >= 0x80 && b <= 0x9F ? kHighControls[b - 0x80] : static_cast<char16_t>(b));
  }
  return result;
}

std::string Text1252FromUtf16(std::u16string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char16_t unit : text) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
      result.push_back(static_cast<char>(unit));
      continue;
    }
    auto found = std::find(kHighControls.begin(), kHighControls.end(), unit);
    // A code unit's index in the table gives back its byte: index 0 is byte 0x80. Each half of a
    // surrogate pair becomes its own '?', and so does any unit from 0x80 to 0x9F that the table
    // does not hold.
    result.push_back(found == kHighControls.end() ? '?' : static_cast<char>(0x80 + (found - kHighControls.begin())));
  }
  return result;
}

std::vector<TextLine> SplitTextLines(std::string_view text) {
  std::vector<TextLine> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t cut = text.find_first_of("\r\n", start);
    if (cut == std::string_view::npos) {
      lines.push_back({text.substr(start), {}});
      break;
    }
    // CR LF counts as one line end only when the LF is inside the text, so a final lone CR ends
    // its line alone. "a\r\nb" gives {"a","\r\n"} and {"b",""}. An empty text gives no lines. The
    // views point into text, which must outlive them.
    size_t endLength = (text[cut] == '\r' && cut + 1 < text.size() && text[cut + 1] == '\n') ? 2 : 1;
    lines.push_back({text.substr(start, cut - start), text.substr(cut, endLength)});
    start = cut + endLength;
  }
  return lines;
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  // When there is nothing to replace, text is left as it is and no copy is built.
  if (what.empty() || text.find(what) == std::string::npos) return;
  std::string result;
  size_t from = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
    result.append(text, from, at - from);
    result.append(with);
    // The search goes on after the replaced match, so matches never overlap: in "aaa", replacing
    // "aa" with "b" gives "ba".
    from = at + what.size();
  }
  result.append(text, from, std::string::npos);
  text = std::move(result);
}

std::string_view FileNamePart(std::string_view path) {
  // "C:\dir\f.exe" gives "f.exe" and "C:f" gives "f". A path without a separator is all file name.
  size_t cut = path.find_last_of("\\:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string_view FolderPart(std::string_view path) {
  size_t cut = path.find_last_of("\\:");
  // The separator belongs to neither part: "C:\dir\f.exe" gives "C:\dir", "C:\f" gives "C:", and a
  // bare name gives an empty folder.
  return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
}

}  // namespace sentrel
