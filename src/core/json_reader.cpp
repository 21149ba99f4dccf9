/*
 * Parses JSON by recursive descent over a single position in the text. ReadValue picks a reader by
 * the first byte, and the object and array readers call ReadValue again one level deeper. The
 * value count, position and error are shared by all levels. Each fault is recorded through Fail,
 * which keeps the first, and every caller passes false straight up, so Read reports that first
 * fault with its byte offset. Strings are decoded to UTF-16 units and stored in code page 1252.
 */
#include "core/json_reader.h"

#include "core/text.h"

#include <cstdint>
#include <unordered_set>

namespace sentrel {
namespace {

class Reader {
 public:
  Reader(std::string_view text, const JsonLimits& limits) : text_(text), limits_(limits) {}

  JsonReadResult Read() {
    JsonReadResult result;
    if (text_.size() > limits_.maxLength) {
      result.error = "longer than " + std::to_string(limits_.maxLength) + " bytes";
      return result;
    }
    JsonValue value;
    SkipBlanks();
    if (ReadValue(value, 0)) {
      SkipBlanks();
      // After the value only blanks may remain. For "[1] x" the array ends at byte 3 and the
      // blanks end at byte 4, short of the length 5, so the error reads "at byte 4".
      if (pos_ == text_.size()) {
        result.value = std::move(value);
        return result;
      }
      Fail("text after the end of the document");
    }
    result.error = error_ + " at byte " + std::to_string(errorAt_);
    return result;
  }

 private:
  // Keeps only the first message and offset, and always returns false, so a step can fail with
  // return Fail(...).
  bool Fail(const char* what) {
    if (error_.empty()) {
      error_ = what;
      errorAt_ = pos_;
    }
    return false;
  }

  // Only JSON's four blanks are skipped. Any other byte, a byte order mark's among them, is left
  // for ReadValue, which hands it to ReadNumber, where it fails as "not a value".
  void SkipBlanks() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++pos_;
    }
  }

  bool Literal(std::string_view word) {
    // substr stops at the text's end, so a cut-off "tru" fails here. In "truex" the word is taken
    // and the caller fails on the "x".
    if (text_.substr(pos_, word.size()) != word) return Fail("unknown word");
    pos_ += word.size();
    return true;
  }

  bool ReadValue(JsonValue& value, size_t depth) {
    // Counts every value at every depth, array items and member values alike, before reading it,
    // so the limit bounds the whole tree.
    if (++values_ > limits_.maxValues) return Fail("too many values");
    if (pos_ >= text_.size()) return Fail("unexpected end");
    switch (text_[pos_]) {
      case '{':
        return ReadObject(value, depth);
      case '[':
        return ReadArray(value, depth);
      case '"':
        value.type = JsonValue::Type::kString;
        return ReadString(value.text);
      case 't':
        value.type = JsonValue::Type::kBool;
        value.boolean = true;
        return Literal("true");
      case 'f':
        value.type = JsonValue::Type::kBool;
        return Literal("false");
      case 'n':
        value.type = JsonValue::Type::kNull;
        return Literal("null");
      default:
        value.type = JsonValue::Type::kNumber;
        return ReadNumber(value.text);
    }
  }

  bool Digits() {
    const size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    return pos_ > start;
  }

  // Follows the JSON number grammar and keeps the text as written without converting it. "-0.5e+3"
  // is taken whole, while "1." and "1e" fail. "+1" fails as "not a value". In "01" only the "0" is
  // read, so the "1" fails in the caller.
  bool ReadNumber(std::string& out) {
    const size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '0') {
      ++pos_;
    } else if (!Digits()) {
      return Fail("not a value");
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (!Digits()) return Fail("a number without digits after its point");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!Digits()) return Fail("a number without digits in its exponent");
    }
    if (pos_ - start > limits_.maxStringLength) return Fail("a number too long");
    out.assign(text_.substr(start, pos_ - start));
    return true;
  }

  // Takes four hex digits of either case, high nibble first: "00e9" gives 0xE9. Fewer than four
  // bytes left fail before any is read.
  bool Hex4(uint32_t& unit) {
    if (text_.size() - pos_ < 4) return Fail("a short \\u escape");
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      unit <<= 4;
      if (c >= '0' && c <= '9') {
        unit |= static_cast<uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        unit |= static_cast<uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        unit |= static_cast<uint32_t>(c - 'A' + 10);
      } else {
        return Fail("a \\u escape that is not hex");
      }
    }
    return true;
  }

  // One UTF-8 sequence, the shortest form only, no surrogates.
  bool Utf8(uint32_t& code) {
    // Bytes 0x80 to 0xC1 and from 0xF5 up cannot lead. For E2 82 AC the code grows 0x2, 0x82,
    // 0x20AC, which is at least 0x800, so it is taken. E0 80 80 gives 0, below 0x800, and fails.
    const auto lead = static_cast<unsigned char>(text_[pos_++]);
    size_t more = 0;
    uint32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1, code = lead & 0x1F, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2, code = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3, code = lead & 0x07, lowest = 0x10000;
    } else {
      return Fail("text that is not UTF-8");
    }
    if (text_.size() - pos_ < more) return Fail("text that is not UTF-8");
    for (size_t i = 0; i < more; ++i) {
      const auto next = static_cast<unsigned char>(text_[pos_++]);
      if ((next & 0xC0) != 0x80) return Fail("text that is not UTF-8");
      code = (code << 6) | (next & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return Fail("text that is not UTF-8");
    return true;
  }

  bool ReadString(std::string& out) {
    ++pos_;  // the opening quote
    std::u16string units;
    while (true) {
      if (pos_ >= text_.size()) return Fail("a string without its closing quote");
      // The size is checked before each byte, so exactly maxStringLength units pass. One unit more
      // fails at the next byte, even when that byte is the closing quote.
      if (units.size() > limits_.maxStringLength) return Fail("a string too long");
      const char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        break;
      }
      if (static_cast<unsigned char>(c) < 0x20) return Fail("a control character in a string");
      if (static_cast<unsigned char>(c) >= 0x80) {
        uint32_t code = 0;
        if (!Utf8(code)) return false;
        // Outside the basic plane nothing maps to code page 1252.
        units.push_back(code > 0xFFFF ? u'?' : static_cast<char16_t>(code));
        continue;
      }
      ++pos_;
      if (c != '\\') {
        units.push_back(static_cast<char16_t>(c));
        continue;
      }
      if (pos_ >= text_.size()) return Fail("a string without its closing quote");
      const char escape = text_[pos_++];
      switch (escape) {
        case '"':
        case '\\':
        case '/':
          units.push_back(static_cast<char16_t>(escape));
          break;
        case 'b':
          units.push_back(u'\b');
          break;
        case 'f':
          units.push_back(u'\f');
          break;
        case 'n':
          units.push_back(u'\n');
          break;
        case 'r':
          units.push_back(u'\r');
          break;
        case 't':
          units.push_back(u'\t');
          break;
        case 'u': {
          uint32_t unit = 0;
          if (!Hex4(unit)) return false;
          if (unit >= 0xDC00 && unit <= 0xDFFF) return Fail("a lone low surrogate");
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            uint32_t low = 0;
            if (text_.substr(pos_, 2) != "\\u") return Fail("a lone high surrogate");
            pos_ += 2;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail("a lone high surrogate");
            units.push_back(u'?');
            break;
          }
          units.push_back(static_cast<char16_t>(unit));
          break;
        }
        default:
          return Fail("an unknown escape");
      }
    }
    out = Text1252FromUtf16(units);
    return true;
  }

  bool ReadArray(JsonValue& value, size_t depth) {
    // Allows maxDepth nested containers. The outermost array has depth 0 and checks 1, so with 32
    // the 32nd nested one passes and the 33rd fails. Scalars never check depth.
    if (depth + 1 > limits_.maxDepth) return Fail("nested too deep");
    value.type = JsonValue::Type::kArray;
    ++pos_;
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return true;
    }
    // After a comma ReadValue must find a value, so the trailing comma of "[1,]" fails on the "]"
    // as "not a value".
    while (true) {
      SkipBlanks();
      value.items.emplace_back();
      if (!ReadValue(value.items.back(), depth + 1)) return false;
      SkipBlanks();
      if (pos_ >= text_.size()) return Fail("an array without its end");
      const char c = text_[pos_++];
      if (c == ']') return true;
      if (c != ',') return Fail("a missing comma in an array");
    }
  }

  bool ReadObject(JsonValue& value, size_t depth) {
    if (depth + 1 > limits_.maxDepth) return Fail("nested too deep");
    value.type = JsonValue::Type::kObject;
    std::unordered_set<std::string> names;
    ++pos_;
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return true;
    }
    while (true) {
      SkipBlanks();
      if (pos_ >= text_.size() || text_[pos_] != '"') return Fail("a member without a quoted name");
      std::string name;
      if (!ReadString(name)) return false;
      // Names are compared after conversion, so two names made of different characters that both
      // become '?', such as two distinct surrogate pairs, count as named twice.
      if (!names.insert(name).second) return Fail("a member named twice");
      SkipBlanks();
      if (pos_ >= text_.size() || text_[pos_] != ':') return Fail("a missing colon after a member name");
      ++pos_;
      SkipBlanks();
      value.members.push_back({std::move(name), JsonValue()});
      if (!ReadValue(value.members.back().value, depth + 1)) return false;
      SkipBlanks();
      if (pos_ >= text_.size()) return Fail("an object without its end");
      const char c = text_[pos_++];
      if (c == '}') return true;
      if (c != ',') return Fail("a missing comma in an object");
    }
  }

  std::string_view text_;
  const JsonLimits& limits_;
  size_t pos_ = 0;
  size_t values_ = 0;
  std::string error_;
  size_t errorAt_ = 0;
};

}  // namespace

// A linear search in document order. A non-object has no members and gives nullptr.
const JsonValue* JsonValue::Find(std::string_view name) const {
  for (const JsonMember& member : members) {
    if (member.name == name) return &member.value;
  }
  return nullptr;
}

JsonReadResult ReadJson(std::string_view text, const JsonLimits& limits) { return Reader(text, limits).Read(); }

}  // namespace sentrel
