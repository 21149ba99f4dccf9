#include "update/update_publish.h"

#include "db/database_source.h"
#include "db/scrambler.h"
#include "update/update_check.h"
#include "update/update_signature.h"

#include <algorithm>

namespace sentrel {
namespace {

// The date line plus the two bytes after it, and the same for the closing line; PieceBetween
// slices the texts by these sizes.
constexpr size_t kDateLineBytes = kHeaderLineLength + 2;
constexpr size_t kClosingLineBytes = kTerminatorLineLength + 2;
// The program takes no partial update smaller than this.
constexpr size_t kSmallestPiece = 100;

// Leaves files empty, so a caller gets no tree at all, only the error prefixed with the source's
// name.
PublishResult Refuse(const std::string& name, const std::string& message) {
  PublishResult result;
  result.error = name + ": " + message;
  return result;
}

// The piece that turns `older` into `newer`, when newer is older with lines added before
// its closing line: newer's date line, then what newer has after older's lines.
std::optional<std::string> PieceBetween(std::string_view older, std::string_view newer) {
  // Older's body lines, between its date line and closing line. For older = D L C and newer = D' L
  // X C', the piece is D' X C'.
  const std::string_view olderLines = older.substr(kDateLineBytes, older.size() - kDateLineBytes - kClosingLineBytes);
  // Newer must hold its own date line, all of older's body and a closing line; otherwise it cannot
  // be an extension.
  if (newer.size() < kDateLineBytes + olderLines.size() + kClosingLineBytes) return std::nullopt;
  // Older's body must reappear byte for byte right after newer's date line; any edited or removed
  // line gives no piece.
  if (newer.substr(kDateLineBytes, olderLines.size()) != olderLines) return std::nullopt;
  std::string piece(newer.substr(0, kDateLineBytes));
  // Everything after older's body, including newer's closing line, so the piece ends like a whole
  // database.
  piece.append(newer.substr(kDateLineBytes + olderLines.size()));
  return piece;
}

}  // namespace

PublishResult PublishUpdateTree(const std::vector<PublishSource>& sources, const PublishOptions& options) {
  if (sources.empty()) return Refuse("publish", "no database source given");
  std::vector<std::string> texts;
  std::vector<int> numbers;
  for (const PublishSource& source : sources) {
    // Normalised first, so the layout check and the fixed byte offsets used later see the same
    // line ends.
    std::string text = NormalizeLineEnds(source.text);
    const auto problems = CheckDatabaseLayout(text);
    if (!problems.empty()) {
      const SourceProblem& first = problems.front();
      // Only the first problem is reported, with a line prefix only when it has a nonzero line
      // number.
      return Refuse(source.name,
                    (first.lineNumber ? "line " + std::to_string(first.lineNumber) + ": " : "") + first.message);
    }
    // The number comes only from the first kHeaderLineLength bytes, the date line.
    const int number = PartialUpdateNumber(std::string_view(text).substr(0, kHeaderLineLength));
    // A partial update is named by its number: a series needs one on every date line.
    if (number <= 0 && sources.size() > 1) {
      return Refuse(source.name, "its date line carries no \", Upd \" number; every source of a series needs one");
    }
    // Numbers must rise strictly: 4 then 4, or 5 then 3, is refused before any file is made.
    if (!numbers.empty() && number <= numbers.back()) {
      return Refuse(source.name, "its date line's \", Upd \" number " + std::to_string(number) + " is not above the " +
                                     std::to_string(numbers.back()) +
                                     " of the source before it; give the sources oldest first");
    }
    numbers.push_back(number);
    texts.push_back(std::move(text));
  }

  PublishResult result;
  std::map<std::string, std::string> files;
  // The lowest number from which every later step has its piece.
  int lowest = numbers.front();
  for (size_t i = 1; i < texts.size(); ++i) {
    std::optional<std::string> piece;
    // A piece is tried only when the number is exactly one higher: 3 then 5 gets none, for the
    // "does not follow" reason.
    if (numbers[i] == numbers[i - 1] + 1) piece = PieceBetween(texts[i - 1], texts[i]);
    // A piece under kSmallestPiece bytes counts as missing, just like a gap or a changed line.
    if (!piece || piece->size() < kSmallestPiece) {
      std::string reason;
      if (numbers[i] != numbers[i - 1] + 1) {
        reason = "its number does not follow the " + std::to_string(numbers[i - 1]) + " before it";
      } else if (!piece) {
        reason = "it changes or removes lines of the source before it";
      } else {
        reason = "its piece would be " + std::to_string(piece->size()) + " bytes, and the program takes none under " +
                 std::to_string(kSmallestPiece);
      }
      result.skipped.push_back({numbers[i], std::move(reason)});
      // For numbers 1, 2, 3, 5, 6: pieces 2 and 3 are made, 5 is skipped and lowest becomes 5,
      // then 6 is made.
      lowest = numbers[i];
      continue;
    }
    // Stored encoded, under its number.
    files["updr2/upd/" + std::to_string(numbers[i]) + ".htm"] = Encode(*piece);
    result.partialNumbers.push_back(numbers[i]);
  }
  // Pieces below a step without one are of no use to anybody.
  std::vector<SkippedStep> unreachable;
  // In the example, 2 and 3 are removed because they are at or below 5, and 6 stays. With no
  // skipped step, lowest is the first number, which no piece carries, so nothing is removed.
  std::erase_if(result.partialNumbers, [&](int n) {
    if (n > lowest) return false;
    files.erase("updr2/upd/" + std::to_string(n) + ".htm");
    unreachable.push_back(
        {n, "step " + std::to_string(lowest) + " after it has none, so a database before it takes the full download"});
    return true;
  });
  // The unreachable steps go in front, then a stable sort by number restores the rising order,
  // which is the sources' order.
  result.skipped.insert(result.skipped.begin(), unreachable.begin(), unreachable.end());
  std::stable_sort(result.skipped.begin(), result.skipped.end(),
                   [](const SkippedStep& a, const SkippedStep& b) { return a.number < b.number; });
  if (!result.partialNumbers.empty()) result.lowestPartial = std::to_string(lowest);

  // The whole database is always the newest source. Packing failure refuses the whole tree, under
  // that source's name.
  PackResult packed = PackDatabaseSource(texts.back());
  if (!packed.fileBytes) return Refuse(sources.back().name, packed.error);
  files["updr2/files2.htm"] = std::move(*packed.fileBytes);
  const std::string dateLine = texts.back().substr(0, kHeaderLineLength);
  // The six list lines, each ending CR LF: product, date line, program version, the date line
  // again as the ignored line, the upload flag, and the lowest partial.
  files["updr2/list.htm"] = std::string(kUpdateListProduct) + "\r\n" + dateLine + "\r\n" + options.programVersion +
                            "\r\n" + dateLine + "\r\n" + (options.uploadOffer ? "1" : "0") + "\r\n" +
                            result.lowestPartial + "\r\n";
  // Only written when a program is given.
  if (options.program) files["updr2/senxt.htm"] = *options.program;
  if (options.key) {
    std::map<std::string, std::string> signatures;
    // The signatures are collected apart and merged after the loop, so the loop never signs a
    // signature file.
    for (const auto& [path, bytes] : files) {
      std::string comment;
      if (path == "updr2/list.htm") {
        // The comment is built from the list's bytes parsed back, so it matches what the program
        // reads from them.
        comment = ListSignatureComment(ParseUpdateList(bytes));
      } else if (path == "updr2/files2.htm") {
        comment = DatabaseSignatureComment(dateLine);
      } else if (path == "updr2/senxt.htm") {
        comment = ProgramSignatureComment(options.programVersion);
      } else {
        // updr2/upd/N.htm
        const std::string number = path.substr(10, path.size() - 10 - 4);
        comment = PartialSignatureComment(std::stoll(number));
      }
      // Each signature sits at its file's path plus ".minisig".
      signatures[path + std::string(kSignatureSuffix)] =
          minisign::Sign(*options.key, bytes, comment, "signed by sentrel-db publish");
    }
    files.merge(signatures);
  }
  result.files = std::move(files);
  return result;
}

}  // namespace sentrel
