#include "db/name_range.h"

#include "core/text.h"
#include "db/delimited_fields.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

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

// The parts of a range that both its generation and its count start from.
struct RangeBounds {
  std::string_view name;    // the file name holding the range
  std::string_view folder;  // what comes before it, with its last backslash
  std::string inner;        // the text after "??" up to and including the last "?"
  std::string lower, upper;
  std::string fromLetter, toLetter;
};

// Nothing when the file name holds no range, or when letters are neither absent from
// both bounds nor exactly one in each: anything else would put a letter before "a" into
// the names.
std::optional<RangeBounds> SplitRange(std::string_view path) {
  RangeBounds bounds;
  bounds.name = FileNamePart(path);
  bounds.folder = path.substr(0, path.size() - bounds.name.size());
  const size_t rangeAt = bounds.name.find("??");
  if (rangeAt == std::string_view::npos) return std::nullopt;
  const size_t lastMark = bounds.name.rfind('?');
  if (lastMark + 1 > rangeAt + 2) bounds.inner = bounds.name.substr(rangeAt + 2, lastMark + 1 - (rangeAt + 2));
  bounds.lower = Field(bounds.inner, 0, '?');
  bounds.upper = Field(bounds.inner, 1, '?');
  bounds.fromLetter = LettersOf(bounds.lower);
  bounds.toLetter = LettersOf(bounds.upper);
  if (!(bounds.fromLetter.empty() && bounds.toLetter.empty()) &&
      (bounds.fromLetter.size() != 1 || bounds.toLetter.size() != 1)) {
    return std::nullopt;
  }
  return bounds;
}

// The inner loop's numbers run from first up to end - 1, and at least once; without a
// number in each bound, or with an upper one of 0, they run once.
void NumberBounds(const RangeBounds& bounds, int64_t& first, int64_t& end) {
  const std::string fromDigits = DigitsOf(bounds.lower);
  const std::string toDigits = DigitsOf(bounds.upper);
  first = 0;
  end = 0;
  if (fromDigits.empty() || toDigits.empty()) return;
  first = ReadNumber(fromDigits);
  end = ReadNumber(toDigits);
}

}  // namespace

bool HasNameRange(std::string_view path) { return FileNamePart(path).find("??") != std::string_view::npos; }

void GenerateNameRange(std::string_view path, const std::function<bool(const std::string&)>& onPath) {
  const std::optional<RangeBounds> bounds = SplitRange(path);
  if (!bounds) return;
  const std::string& inner = bounds->inner;
  const std::string& fromLetter = bounds->fromLetter;
  const std::string& toLetter = bounds->toLetter;
  int letter = LetterPosition(fromLetter);
  const int lastLetter = LetterPosition(toLetter);
  const std::string toDigits = DigitsOf(bounds->upper);

  for (;;) {
    std::string current = inner;
    ReplaceAll(current, fromLetter, LetterAt(letter));
    RemoveAll(current, toLetter);
    ++letter;

    std::string fromDigits = DigitsOf(bounds->lower);
    int64_t number = 0;
    int64_t end = 0;
    NumberBounds(*bounds, number, end);
    for (;;) {
      RemoveAll(current, toDigits);
      RemoveAll(current, "?");
      ReplaceAll(current, fromDigits, std::to_string(number));
      fromDigits = std::to_string(number);
      ++number;

      std::string fileName(bounds->name);
      ReplaceAll(fileName, inner, current);
      RemoveAll(fileName, "?");
      if (!onPath(std::string(bounds->folder) + fileName)) return;
      if (end == 0 || end <= number) break;
    }
    if (lastLetter == 0 || lastLetter <= letter) break;
  }
}

uint64_t NameRangeCount(std::string_view path) {
  const std::optional<RangeBounds> bounds = SplitRange(path);
  if (!bounds) return 0;
  const int64_t firstLetter = LetterPosition(bounds->fromLetter);
  const int64_t lastLetter = LetterPosition(bounds->toLetter);
  int64_t first = 0;
  int64_t end = 0;
  NumberBounds(*bounds, first, end);
  const int64_t letters = lastLetter == 0 ? 1 : std::max<int64_t>(1, lastLetter - firstLetter);
  const int64_t numbers = end == 0 ? 1 : std::max<int64_t>(1, end - first);
  return static_cast<uint64_t>(letters) * static_cast<uint64_t>(numbers);
}

}  // namespace sentrel
