/*
 * Turns the raw bytes of a scheduled task's XML file into its Exec actions by plain text search
 * rather than an XML parser. ParseTaskFile checks the size, and DecodeText picks UTF-16 or UTF-8
 * by byte order mark, or by a NUL after a leading '<'. Both decoders build UTF-16 units and hand
 * them to Text1252FromUtf16. ElementText then finds each Exec element and, inside only that
 * element's range, its Command and Arguments. DecodeEntities runs last, on the trimmed text.
 */
#include "sysinfo/task_file.h"

#include "core/text.h"
#include "sysinfo/plain_text.h"

#include <cstdint>

namespace sentrel {
namespace {

// Each pair of bytes becomes one UTF-16 unit, in the order bigEndian chooses; a lone last byte of
// an odd length is dropped. Example: 41 00 little-endian gives unit 0x0041.
std::string FromUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
  }
  return Text1252FromUtf16(units);
}

// UTF-8 to code page 1252: a character outside it, or a broken sequence, becomes '?'.
std::string FromUtf8(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // The lead byte's high bits give the length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a
    // continuation byte (10xxxxxx) or 0xF8 and above gives 0 and becomes '?'.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > bytes.size()) {
      units.push_back(u'?');
      ++i;
      continue;
    }
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // Example: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      code = (code << 6) | (next & 0x3F);
    }
    // Only the lead byte is consumed, so each following byte is examined again as a lead of its
    // own.
    if (!valid) {
      units.push_back(u'?');
      ++i;
      continue;
    }
    // A character above 0xFFFF gives one '?', not a surrogate pair.
    units.push_back(code > 0xFFFF ? u'?' : static_cast<char16_t>(code));
    i += length;
  }
  return Text1252FromUtf16(units);
}

// The byte order mark is cut off before decoding. Unmarked text that is not UTF-16 goes to
// FromUtf8, so a byte that is not valid UTF-8 there becomes '?'.
std::string DecodeText(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return FromUtf16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return FromUtf16(bytes.substr(2), true);
  if (bytes.starts_with("\xEF\xBB\xBF")) return FromUtf8(bytes.substr(3));
  // Without a mark: UTF-16 shows as a NUL after each ASCII character.
  if (bytes.size() >= 2 && bytes[0] == '<' && bytes[1] == '\0') return FromUtf16(bytes, false);
  return FromUtf8(bytes);
}

// The five named entities and numeric references; anything else stays as written.
std::string DecodeEntities(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      result.push_back(text[i]);
      continue;
    }
    const size_t semicolon = text.find(';', i);
    // With no ';', or more than nine characters before it, the '&' is copied as text and scanning
    // resumes right after it.
    if (semicolon == std::string_view::npos || semicolon - i > 10) {
      result.push_back('&');
      continue;
    }
    const std::string_view name = text.substr(i + 1, semicolon - i - 1);
    std::optional<uint32_t> code;
    if (name == "amp")
      code = '&';
    else if (name == "lt")
      code = '<';
    else if (name == "gt")
      code = '>';
    else if (name == "quot")
      code = '"';
    else if (name == "apos")
      code = '\'';
    else if (name.size() > 1 && name[0] == '#') {
      // "&#65;" is decimal and "&#x41;" hex, both 0x41. "&#x;" has no digits, so digits starts
      // false and the text stays.
      const bool hex = name[1] == 'x' || name[1] == 'X';
      uint32_t value = 0;
      bool digits = name.size() > (hex ? 2u : 1u);
      for (char c : name.substr(hex ? 2 : 1)) {
        int digit = c >= '0' && c <= '9'          ? c - '0'
                    : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                  : -1;
        // Testing before the multiply bounds value at 0x10FFFF * 16 + 15, which fits in 32 bits; a
        // non-digit or a larger number leaves the entity as text.
        if (digit < 0 || value > 0x10FFFF) {
          digits = false;
          break;
        }
        value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
      }
      if (digits) code = value;
    }
    if (!code) {
      result.push_back('&');
      continue;
    }
    // A reference to 0 or above 0xFFFF becomes '?'.
    const std::u16string unit(1, *code <= 0xFFFF && *code != 0 ? static_cast<char16_t>(*code) : u'?');
    result += Text1252FromUtf16(unit);
    // The loop's ++i then steps past the ';'.
    i = semicolon;
  }
  return result;
}

// The text of the first <name> element between from and limit, and where it ends; an element
// with attributes (<Command a="b">) counts too.
std::optional<std::string_view> ElementText(std::string_view xml, std::string_view name, size_t& from, size_t limit) {
  // from is where the search starts and, on success, is moved just past the element, so a caller
  // can go on from there; limit bounds the open tag's start, its '>' and the close tag.
  std::string open = "<";
  open.append(name);
  std::string close = "</";
  close.append(name).push_back('>');
  for (size_t at = xml.find(open, from); at != std::string_view::npos && at < limit; at = xml.find(open, at + 1)) {
    const size_t after = at + open.size();
    // The name must be followed by '>', a blank or '/', so "<ExecFoo" is not an Exec element.
    if (after >= xml.size() || (xml[after] != '>' && xml[after] != ' ' && xml[after] != '/')) continue;
    const size_t tagEnd = xml.find('>', after);
    if (tagEnd == std::string_view::npos || tagEnd >= limit) return std::nullopt;
    if (xml[tagEnd - 1] == '/') {  // <Arguments/>
      from = tagEnd + 1;
      // The empty view still points into xml right after the tag, so a caller can take its offset.
      return xml.substr(tagEnd + 1, 0);
    }
    const size_t end = xml.find(close, tagEnd + 1);
    // The first close tag after the open one ends the element; nesting of the same name is not
    // counted.
    if (end == std::string_view::npos || end > limit) return std::nullopt;
    from = end + close.size();
    return xml.substr(tagEnd + 1, end - tagEnd - 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<TaskAction>> ParseTaskFile(std::string_view bytes) {
  if (bytes.size() > kMaxTaskFileBytes) return std::nullopt;
  const std::string xml = DecodeText(bytes);
  if (xml.find("<Task") == std::string::npos) return std::nullopt;
  std::vector<TaskAction> actions;
  size_t at = 0;
  // The cap counts actions added, not Exec elements seen; each pass moves at forward, so the loop
  // ends.
  while (actions.size() < kMaxTaskActions) {
    size_t execFrom = at;
    std::optional<std::string_view> exec = ElementText(xml, "Exec", execFrom, xml.size());
    if (!exec) break;
    // The offset of the returned view within xml gives the Exec element's inner range, which
    // bounds the Command and Arguments searches.
    const size_t execStart = static_cast<size_t>(exec->data() - xml.data());
    const size_t execEnd = execStart + exec->size();
    size_t inner = execStart;
    std::optional<std::string_view> command = ElementText(xml, "Command", inner, execEnd);
    // An Exec without a Command adds nothing, yet the search still moves past it.
    if (command) {
      // Searching again from the start of Exec makes the order of Command and Arguments inside it
      // irrelevant.
      inner = execStart;
      std::optional<std::string_view> arguments = ElementText(xml, "Arguments", inner, execEnd);
      actions.push_back(
          {DecodeEntities(TrimBlanks(*command)), arguments ? DecodeEntities(TrimBlanks(*arguments)) : std::string()});
    }
    at = execFrom;
  }
  return actions;
}

}  // namespace sentrel
