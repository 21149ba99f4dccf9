/*
 * Turns a maintainer's plain-text source into files.dat bytes and back again. Packing first
 * converts line ends to CR LF, then checks the layout that the line reader and partial updates
 * rely on, reporting only the first problem. It then bzip2-compresses the text and passes it
 * through Encode. Unpacking runs Decode, then either decompresses bzip2 data or accepts plain text
 * shaped like the program's own write-back.
 */
#include "db/database_source.h"

#include "db/bzip2_container.h"
#include "db/line_reader.h"
#include "db/scrambler.h"

namespace sentrel {
namespace {

std::string Characters(size_t count) { return std::to_string(count) + (count == 1 ? " character" : " characters"); }

}  // namespace

std::string NormalizeLineEnds(std::string_view source) {
  std::string text;
  text.reserve(source.size() + source.size() / 32 + 2);
  for (size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    // A LF gets a CR only when none precedes it, so existing pairs are not doubled: "a\nb\r\n"
    // becomes "a\r\nb\r\n".
    if (c == '\n' && (i == 0 || source[i - 1] != '\r')) text.push_back('\r');
    text.push_back(c);
  }
  // An empty source stays empty, so CheckDatabaseLayout reports an empty text rather than one
  // empty line.
  if (!text.empty() && text.back() != '\n') text.append("\r\n");
  return text;
}

std::vector<SourceProblem> CheckDatabaseLayout(std::string_view text) {
  std::vector<SourceProblem> problems;
  if (text.empty()) {
    problems.push_back({0, "the text is empty; it needs a date line and a closing line"});
    return problems;
  }
  if (!text.ends_with("\r\n")) problems.push_back({0, "the last line does not end with CR LF"});

  // Lines as the reader splits them: at every CR, which must be followed by a LF.
  const std::vector<std::string_view> lines = SplitAtCarriageReturns(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t cr = static_cast<size_t>(lines[i].data() - text.data()) + lines[i].size();
    if (cr + 1 < text.size() && text[cr + 1] != '\n') {
      problems.push_back({i + 1,
                          "a CR without a LF after it: the reader ends the line there and drops the "
                          "next character"});
    }
  }
  if (lines.size() < 2) {
    problems.push_back({0, "the text needs at least a date line and a closing line"});
    return problems;
  }
  if (lines.front().size() != kHeaderLineLength) {
    problems.push_back({1, "the date line has " + Characters(lines.front().size()) + "; it needs " +
                               std::to_string(kHeaderLineLength) + ", as a partial update overwrites its first " +
                               std::to_string(kHeaderLineLength + 2) + " bytes"});
  }
  if (lines.back().size() != kTerminatorLineLength) {
    problems.push_back({lines.size(), "the closing line has " + Characters(lines.back().size()) + "; it needs " +
                                          std::to_string(kTerminatorLineLength) +
                                          " (such as \"_end\"), as a partial update overwrites the last " +
                                          std::to_string(kTerminatorLineLength + 2) + " bytes"});
  }
  return problems;
}

PackResult PackDatabaseSource(std::string_view source) {
  const std::string text = NormalizeLineEnds(source);
  const auto problems = CheckDatabaseLayout(text);
  if (!problems.empty()) {
    const SourceProblem& first = problems.front();
    // Line number 0 stands for the whole text, so the message gets no line prefix.
    std::string where = first.lineNumber ? "line " + std::to_string(first.lineNumber) + ": " : "";
    return {std::nullopt, where + first.message};
  }
  auto compressed = Bzip2Compress(text);
  if (!compressed) return {std::nullopt, "bzip2 compression failed"};
  return {Encode(*compressed), {}};
}

UnpackResult UnpackDatabaseFile(std::string_view fileBytes) {
  // The bzip2 signature can only be seen after decoding, so Decode runs first.
  std::string decoded = Decode(fileBytes);
  if (HasBzip2Signature(decoded)) {
    auto text = Bzip2Decompress(decoded);
    if (!text) return {std::nullopt, "damaged or truncated bzip2 data, or more than 512 MiB of text"};
    return {std::move(*text), {}};
  }
  // Text as the program writes it back: a first line within the reader's reach and
  // CR LF at the end. Anything else is another kind of file, or made with another key.
  const size_t firstLineEnd = decoded.find("\r\n");
  // The text is rejected when no CR LF exists, when the first line is longer than kMaxLineLength
  // (a 300-byte first line fails), or when the text lacks a final CR LF.
  if (firstLineEnd == std::string::npos || firstLineEnd > kMaxLineLength || !decoded.ends_with("\r\n")) {
    return {std::nullopt, "not a signature database (neither bzip2 data nor text after unscrambling)"};
  }
  return {std::move(decoded), {}};
}

}  // namespace sentrel
