#include "sysinfo/plain_text.h"

namespace sentrel {

namespace {
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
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
    size_t endLength = (text[cut] == '\r' && cut + 1 < text.size() && text[cut + 1] == '\n') ? 2 : 1;
    lines.push_back({text.substr(start, cut - start), text.substr(cut, endLength)});
    start = cut + endLength;
  }
  return lines;
}

}  // namespace sentrel
