/*
 * Turns any bytes into printable ASCII and back. EscapeBytes writes each byte as itself, as a
 * doubled backslash or as \xHH, and UnescapeBytes reads exactly those three forms, so
 * UnescapeBytes(EscapeBytes(s)) gives s for every s.
 */
#include "core/escape.h"

namespace sentrel {
namespace {

bool NeedsEscape(unsigned char byte) { return byte < 0x20 || byte >= 0x7F || byte == '\\'; }

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

}  // namespace

std::string EscapeBytes(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (!NeedsEscape(byte)) {
      escaped += c;
      continue;
    }
    // Doubling the backslash keeps input that already holds the four characters \x41 from reading
    // back as the single byte 0x41.
    if (byte == '\\') {
      escaped += "\\\\";
      continue;
    }
    escaped += "\\x";
    escaped += kHexDigits[byte >> 4];
    escaped += kHexDigits[byte & 0x0F];
  }
  return escaped;
}

std::optional<std::string> UnescapeBytes(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      plain += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '\\') {
      plain += '\\';
      ++i;
      continue;
    }
    // Fewer than three bytes after the backslash, as in a trailing \x4, fail, and so does any
    // character other than x after it.
    if (i + 3 >= text.size() || text[i + 1] != 'x') return std::nullopt;
    int high = HexValue(text[i + 2]);
    int low = HexValue(text[i + 3]);
    if (high < 0 || low < 0) return std::nullopt;
    plain += static_cast<char>(high * 16 + low);
    i += 3;
  }
  return plain;
}

}  // namespace sentrel
