/*
 * Checks a database source the way the scanner will read it. The line ends are normalized, the
 * layout problems of CheckDatabaseLayout come first, and each over-long line is reported. The body
 * is then walked between the date line and the closing line, with the section markers taken in the
 * same order as SignatureReader::NextLine takes them. Each line that remains a signature line goes
 * through Linter::CheckSignature. Every problem is added to one shared vector, with line numbers
 * counted from 1.
 */
#include "db/signature_lint.h"

#include "db/line_reader.h"
#include "db/name_range.h"
#include "db/signature_line.h"
#include "db/signature_reader.h"

#include <cstdint>
#include <string>

namespace sentrel {
namespace {

// A range wider than this keeps a scan busy for minutes on one line; the bounds of a
// range can reach 2^31 - 1, which takes days.
constexpr uint64_t kMaxRangeNames = 100000;

// Exactly 32 characters, each from 0-9 or a-f; an upper-case hex digit is rejected.
bool IsDigestText(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('"');
  quoted.append(text);
  quoted.push_back('"');
  return quoted;
}

// The first marker, in table order, whose text begins the line; null when no marker does.
const SectionMarker* MarkerAtStart(std::string_view line) {
  for (const SectionMarker& marker : kSectionMarkers) {
    if (line.starts_with(marker.text)) return &marker;
  }
  return nullptr;
}

class Linter {
 public:
  // Keeps only a reference, so the vector must outlive the Linter.
  explicit Linter(std::vector<SourceProblem>& problems) : problems_(problems) {}

  void Report(size_t lineNumber, std::string message) { problems_.push_back({lineNumber, std::move(message)}); }

  // One signature line under a root that is empty ([Start], or no marker yet) or not.
  void CheckSignature(size_t lineNumber, std::string_view rawLine, bool rootIsEmpty) {
    // A copy, because the "/0/" tokens are removed before the digest is read, just as the scanner
    // removes them.
    std::string line(rawLine);
    RemoveNoProcessTokens(line);
    std::string_view rest = line;

    std::string digest;
    if (rest.starts_with('/')) {
      // Searched from position 1, so the opening "/" is not taken as the close.
      const size_t close = rest.find('/', 1);
      if (close == std::string_view::npos) {
        Report(lineNumber, "the digest prefix has no closing \"/\"; the line is read without a digest");
        // Only the "/" is dropped, as the parser drops it when no close follows.
        rest.remove_prefix(1);
      } else {
        digest = rest.substr(1, close - 1);
        if (digest != "0" && !IsDigestText(digest)) {
          Report(lineNumber, "the digest " + Quoted(digest) + " is not 32 lower-case hex digits (nor \"0\")");
        }
        // "0" is cleared so that the digest-only check below treats it as no digest at all.
        if (digest == "0") digest.clear();
        rest.remove_prefix(close + 1);
      }
    }

    const size_t open = rest.find('[');
    const size_t close = rest.find(']');
    const bool hasBracket = open != std::string_view::npos || close != std::string_view::npos;
    // A non-empty root is passed as "R", so a target that names the root itself comes back as
    // Folder "R\\", which is tested below. Under an empty root the folder text stays empty.
    const TsVirName record = ParseSignatureLine(rest, rootIsEmpty ? "" : "R");
    // Reported for a "[" after position 0 or a "]" with no "[" before it. For "a[Bad]:f.exe" the
    // "[" is at 1 and the "]" at 5, so the name is 4 characters from position 2: "Bad]".
    if (hasBracket && (open != 0 || close == std::string_view::npos)) {
      Report(lineNumber, "the name is not at the start of the line; the scanner reads the name " + Quoted(record.Name));
    }
    const size_t colon = rest.find(':');
    // The parser takes the target after the first ":", so a ":" inside the brackets cuts the name.
    if (close != std::string_view::npos && colon != std::string_view::npos && colon < close) {
      Report(lineNumber, "the name holds \":\"; the target is read from inside the name");
    }

    if (rest.find("::") != std::string_view::npos) {
      if (digest.empty()) Report(lineNumber, "a digest-only line (\"::\") without a digest matches nothing");
      // colon cannot be npos here, because the "::" contains one. Only a line whose first ":"
      // begins a final "::" has nothing after it.
      if (rest.substr(colon + 1) != ":") {
        Report(lineNumber, "the line holds \"::\", so it is read as digest-only and its target is ignored");
      }
      return;
    }
    // Under a non-empty root, an empty target is a folder target with no folder part, so it names
    // the root.
    if (rest.empty()) {
      if (!rootIsEmpty) Report(lineNumber, "an empty line names the root folder itself");
      return;
    }
    // Without a ":", the parser uses the whole remaining line as the target.
    if (colon == std::string_view::npos) {
      Report(lineNumber, "there is no \":\" before the target; the whole line is read as the target");
    }
    if (KindOf(record) == SignatureKind::Folder && record.Folder == "R\\") {
      Report(lineNumber,
             "the target names the root folder itself; a folder target ends with \"\\\\\" after "
             "the folder's name");
    } else if (KindOf(record) == SignatureKind::Empty) {
      // For example, a folder target under an empty root with no "\\\\" leaves both Folder and
      // FileName empty.
      Report(lineNumber, "the target names no file and no folder; the line matches nothing");
    }
    // The count comes from NameRangeCount applied to FileName; a line that gives no file name is
    // counted the same way.
    if (const uint64_t names = NameRangeCount(record.FileName); names > kMaxRangeNames) {
      Report(lineNumber, "the name range stands for " + std::to_string(names) + " names, more than the " +
                             std::to_string(kMaxRangeNames) + " a range should; the scan tries every one of them");
    }
  }

 private:
  std::vector<SourceProblem>& problems_;
};

}  // namespace

std::vector<SourceProblem> LintDatabaseSource(std::string_view source) {
  const std::string text = NormalizeLineEnds(source);
  // The layout problems come first and the line problems follow them in the same vector.
  std::vector<SourceProblem> problems = CheckDatabaseLayout(text);
  const std::vector<std::string_view> lines = SplitAtCarriageReturns(text);
  Linter linter(problems);

  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() > kMaxLineLength) {
      linter.Report(i + 1, "the line has " + std::to_string(lines[i].size()) + " characters, more than the " +
                               std::to_string(kMaxLineLength) + " a line may hold; the scanner reads only its first " +
                               std::to_string(kMaxLineLength + 1));
    }
  }
  // With fewer than three lines there is no body line between the date and the closing line.
  if (lines.size() < 3) return problems;

  // The body as the scanner walks it: the date line first, the closing line never read.
  const size_t closing = lines.size() - 1;
  // Starts out empty, like the reader's root before any marker.
  bool rootIsEmpty = true;
  // Index 0 is the date line and the last line is never read, so only the lines between them are
  // walked.
  for (size_t i = 1; i < closing; ++i) {
    const SectionMarker* previous = nullptr;
    // Each marker is tested once, in table order. A match moves to the next line, so a marker
    // later in the table can still match that line but an earlier one cannot.
    for (const SectionMarker& marker : kSectionMarkers) {
      // Stops a marker from consuming the closing line.
      if (i >= closing || !lines[i].starts_with(marker.text)) continue;
      // [Start] clears the root whatever follows it on the line.
      if (marker.root == MarkerRoot::None && lines[i].size() > marker.text.size()) {
        linter.Report(i + 1, "the text after [Start] is ignored");
      }
      rootIsEmpty = marker.root == MarkerRoot::None;
      previous = &marker;
      ++i;
    }
    // i now indexes the closing line, so the number i is the 1-based number of the last marker
    // line.
    if (previous && i >= closing) {
      linter.Report(i,
                    "a section marker must be followed by a signature line; the scanner reads the end of the "
                    "data as one");
      break;
    }
    // previous is set only when a marker matched. A marker text still at the start of the line is
    // one the walk could no longer honour, so it is reported and not checked as a signature.
    if (const SectionMarker* unhonoured = MarkerAtStart(lines[i]); unhonoured && previous) {
      linter.Report(i + 1, std::string(unhonoured->text) + " directly after " + std::string(previous->text) +
                               " is read as a signature line; markers in a row are honoured only in the order "
                               "[Start], [Win32Root], [System32Root], [ProgramFiles32Root]");
      continue;
    }
    // Line numbers are 1-based, and the root is the one the last marker set.
    linter.CheckSignature(i + 1, lines[i], rootIsEmpty);
  }
  return problems;
}

}  // namespace sentrel
