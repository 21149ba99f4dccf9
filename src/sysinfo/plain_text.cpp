/*
 * Byte-wise text helpers: trimming blank and control bytes, and ASCII lower-casing that leaves
 * bytes above 127 alone.
 */
#include "sysinfo/plain_text.h"

namespace sentrel {

namespace {
// Cast first: with a signed char, bytes above 127 would be negative and would count as blank.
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

}  // namespace sentrel
