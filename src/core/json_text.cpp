/*
 * Converts code page 1252 text to UTF-8 by way of UTF-16 units, either bare or as a quoted JSON
 * string.
 */
#include "core/json_text.h"

#include "core/text.h"

#include <cstdio>

namespace sentrel {

namespace {

// Writes one basic-plane unit as one to three UTF-8 bytes: 0xE9 becomes C3 A9 and 0x20AC becomes
// E2 82 AC.
void AppendUtf8(std::string& out, char16_t unit) {
  if (unit < 0x80) {
    out.push_back(static_cast<char>(unit));
  } else if (unit < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
    out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
    out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  }
}

}  // namespace

std::string Utf8From1252(std::string_view text1252) {
  std::string out;
  out.reserve(text1252.size());
  for (char16_t unit : Utf16From1252(text1252)) AppendUtf8(out, unit);
  return out;
}

// Code page 1252 maps into the basic plane only, so every unit is one character.
std::string JsonString(std::string_view text1252) {
  std::string out = "\"";
  for (char16_t unit : Utf16From1252(text1252)) {
    switch (unit) {
      case u'"':
        out += "\\\"";
        continue;
      case u'\\':
        out += "\\\\";
        continue;
      case u'\n':
        out += "\\n";
        continue;
      case u'\r':
        out += "\\r";
        continue;
      case u'\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    if (unit < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(unit));
      out += escaped;
      continue;
    }
    AppendUtf8(out, unit);
  }
  out += '"';
  return out;
}

}  // namespace sentrel
