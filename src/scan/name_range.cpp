#include "scan/name_range.h"

#include <charconv>
#include <cstdint>

#include "core/text.h"
#include "scan/delimited_fields.h"

namespace sentrel {
namespace {

void RemoveAll(std::string& text, std::string_view what) { ReplaceAll(text, what, {}); }

std::string LettersOf(std::string_view text) {
  std::string letters;
  for (char c : text) {
    if (kRangeAlphabet.find(c) != std::string_view::npos) letters.push_back(c);
  }
  return letters;
}

std::string DigitsOf(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  return digits;
}

// The 1-based place of a single character in kRangeAlphabet; anything else gives 0, which the
// loops read as having no letter bound.
int LetterPosition(std::string_view letter) {
  if (letter.size() != 1) return 0;
  const size_t at = kRangeAlphabet.find(letter[0]);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// Past "z" there is no letter: the name then loses its letter.
std::string LetterAt(int position) {
  if (position < 1 || position >= static_cast<int>(kRangeAlphabet.size())) return {};
  return std::string(1, kRangeAlphabet[position - 1]);
}

// A number too long for a 32-bit integer reads as 0, as an unreadable one does.
int32_t ReadNumber(std::string_view digits) {
  int32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return value;
}

}  // namespace

bool HasNameRange(std::string_view path) { return FileNamePart(path).find("??") != std::string_view::npos; }

void GenerateNameRange(std::string_view path, const std::function<bool(const std::string&)>& onPath) {
  const std::string_view name = FileNamePart(path);
  const std::string_view folder = path.substr(0, path.size() - name.size());
  const size_t rangeAt = name.find("??");
  if (rangeAt == std::string_view::npos) return;
  const size_t lastMark = name.rfind('?');
  const std::string inner =
      lastMark + 1 > rangeAt + 2 ? std::string(name.substr(rangeAt + 2, lastMark + 1 - (rangeAt + 2))) : std::string();
  const std::string lower = Field(inner, 0, '?');
  const std::string upper = Field(inner, 1, '?');

  const std::string fromLetter = LettersOf(lower);
  const std::string toLetter = LettersOf(upper);
  // Letters are either absent from both bounds or exactly one in each; anything else
  // would put a letter before "a" into the names.
  if (!(fromLetter.empty() && toLetter.empty()) && (fromLetter.size() != 1 || toLetter.size() != 1)) return;
  int letter = LetterPosition(fromLetter);
  const int lastLetter = LetterPosition(toLetter);

  // One pass for each letter from the lower bound's letter on; without a letter bound there is a
  // single pass.
  for (;;) {
    std::string current = inner;
    ReplaceAll(current, fromLetter, LetterAt(letter));
    RemoveAll(current, toLetter);
    ++letter;

    // The digits are read again for each letter; a missing or unreadable bound leaves end at 0, so
    // the inner loop yields one name.
    std::string fromDigits = DigitsOf(lower);
    const std::string toDigits = DigitsOf(upper);
    int64_t number = 0;
    int64_t end = 0;
    if (!fromDigits.empty() && !toDigits.empty()) {
      number = ReadNumber(fromDigits);
      end = ReadNumber(toDigits);
    }
    for (;;) {
      RemoveAll(current, toDigits);
      RemoveAll(current, "?");
      ReplaceAll(current, fromDigits, std::to_string(number));
      // current now holds the new number, so the next pass must replace that number rather than
      // the lower bound's digits.
      fromDigits = std::to_string(number);
      ++number;

      std::string fileName(name);
      ReplaceAll(fileName, inner, current);
      RemoveAll(fileName, "?");
      // A false answer from the callback ends the whole expansion, remaining letters included.
      if (!onPath(std::string(folder) + fileName)) return;
      if (end == 0 || end <= number) break;
    }
    if (lastLetter == 0 || lastLetter <= letter) break;
  }
}

}  // namespace sentrel
