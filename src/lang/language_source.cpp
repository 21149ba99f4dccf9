/*
 * Builds the English template of a language source, converts sources to and from the scrambled
 * file, and checks a source or a decoded file against the layout. Texts are addressed by one index
 * n: indexes below the control count take control captions, the rest take message table entries
 * through LanguageMessageOrder, and the optional section indexes LanguageMoreMessageOrder
 * separately. CheckLanguageSource works on lines split by SourceLines and collects every problem.
 * CheckLanguageFileAsRead instead replays the program's CR-ended reading through a MemoryStream
 * and stops at the first problem.
 */
#include "lang/language_source.h"

#include "core/message_table.h"
#include "db/line_reader.h"
#include "db/memory_stream.h"
#include "db/scrambler.h"
#include "lang/language_layout.h"

namespace sentrel {
namespace {

// Every line written by the template and the normalizer ends this way, since the program's reader
// ends a line at the CR and skips the LF.
constexpr std::string_view kCrLf = "\r\n";

constexpr std::string_view kTemplateHeader[] = {
    "; Sentrel Pro language file source.",
    "; Every line after \"begin():\" replaces one text, in this order: the captions of the windows'",
    "; controls, then the messages. Keep the number and the order of the lines: \"sentrel-db lang lint\"",
    "; names the text each line replaces. A text is taken exactly as written: keep leading and trailing",
    "; blanks and colons, write \"&&\" for an \"&\" shown in a label, and put \"&\" before a menu item's",
    "; underlined letter. A line holds at most 254 characters. The line after the last message is",
    "; never read but must be there. The texts after \"more():\" came later: a file may leave that",
    "; section out, or end it early, and keeps those texts in English. Pack the source with",
    "; \"sentrel-db lang pack SOURCE NAME.vlng\".",
};

constexpr std::string_view kTemplateEnd = "; end of the texts";

// Splits at each LF and drops one CR just before it, so CR LF and LF sources give the same lines.
// A final line without an LF still counts, and a trailing LF adds no empty line: "a\r\n\nb" gives
// "a", "" and "b", and an empty source gives no lines.
std::vector<std::string_view> SourceLines(std::string_view source) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    size_t next = end == std::string_view::npos ? source.size() : end + 1;
    if (end == std::string_view::npos) end = source.size();
    size_t lineEnd = end;
    if (lineEnd > start && source[lineEnd - 1] == '\r') --lineEnd;
    lines.push_back(source.substr(start, lineEnd - start));
    start = next;
  }
  return lines;
}

// Names what text n replaces. Below the control count it gives the window title and the control's
// name; from there on it gives the message table index, so n equal to the control count names the
// first entry of LanguageMessageOrder. n must stay below the control count plus the message count.
std::string Place(int n) {
  const auto controls = LanguageControls();
  if (n < static_cast<int>(controls.size())) {
    const LanguageControl& control = controls[n];
    return std::string(LanguageWindowTitle(control.window)) + " " + control.name;
  }
  return "message " + std::to_string(LanguageMessageOrder()[n - controls.size()]);
}

// Uses the same indexing as Place and returns the English text that the template writes and that
// the checks compare against.
std::string BuiltInText(int n) {
  const auto controls = LanguageControls();
  if (n < static_cast<int>(controls.size())) return controls[n].caption;
  return MessageTable::BuiltIn(LanguageMessageOrder()[n - controls.size()]);
}

// The n-th line of the optional section.
std::string MorePlace(int n) { return "message " + std::to_string(LanguageMoreMessageOrder()[n]); }
std::string MoreBuiltInText(int n) { return MessageTable::BuiltIn(LanguageMoreMessageOrder()[n]); }
// This is the full length of the optional section; a file may hold fewer of its lines.
int MoreLineCount() { return static_cast<int>(LanguageMoreMessageOrder().size()); }

// The "%" placeholders of a text ("%f"), in their order; a "%" before anything but a letter
// ("100%!") is a written percent sign.
std::vector<std::string> Placeholders(std::string_view text) {
  std::vector<std::string> found;
  // A "%" at the very end is skipped because nothing follows it. "%%f" yields "%f" from its second
  // sign, because the search resumes right after each "%". The caller compares whole vectors, so
  // order and count must match: "%s %d" and "%d %s" differ.
  for (size_t at = text.find('%'); at != std::string_view::npos && at + 1 < text.size(); at = text.find('%', at + 1)) {
    const char next = text[at + 1];
    if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) found.emplace_back(text.substr(at, 2));
  }
  return found;
}

// Only spaces are trimmed, so a closing "(" or ":" that is followed by blanks is still seen at the
// end.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// What a translation lost that the program joins the text with: the blanks at its ends,
// which part it from a file name or number, and a closing "(" or ":" that a count or a
// value follows. Each check names the first such loss only.
void CheckJoins(const LanguageSourceLine& line, std::vector<LanguageSourceProblem>& problems) {
  const std::string_view builtIn = line.builtIn;
  const std::string_view text = line.text;
  if (builtIn.starts_with(' ') && !text.starts_with(' ')) {
    problems.push_back({line.lineNumber, line.place + ": the text lost its leading blank"});
  }
  if (builtIn.ends_with(' ') && !text.ends_with(' ')) {
    problems.push_back({line.lineNumber, line.place + ": the text lost its trailing blank"});
  }
  const std::string_view builtInEnd = WithoutTrailingBlanks(builtIn);
  const std::string_view textEnd = WithoutTrailingBlanks(text);
  // For example, the English "Count (" translated as "Nombre" is reported twice: once for the lost
  // trailing blank and once for the lost "(".
  for (char mark : {'(', ':'}) {
    if (builtInEnd.ends_with(mark) && !textEnd.ends_with(mark)) {
      problems.push_back(
          {line.lineNumber, line.place + ": the text lost its closing \"" + std::string(1, mark) + "\""});
    }
  }
}

}  // namespace

// The "more():" line also serves as the required line after the last message, and the closing
// comment line follows the last optional text, so every text in the template is read.
std::string LanguageTemplate() {
  std::string text;
  for (std::string_view line : kTemplateHeader) (text += line) += kCrLf;
  (text += kLanguageBeginLine) += kCrLf;
  for (int n = 0; n < LanguageLineCount(); ++n) (text += BuiltInText(n)) += kCrLf;
  (text += kLanguageMoreLine) += kCrLf;
  for (int n = 0; n < MoreLineCount(); ++n) (text += MoreBuiltInText(n)) += kCrLf;
  (text += kTemplateEnd) += kCrLf;
  return text;
}

std::string NormalizeLanguageSource(std::string_view source) {
  std::string text;
  // Leaves room for the CR that each LF-only line gains.
  text.reserve(source.size() + source.size() / 16);
  // The last line gets a line end too; whatever it holds, the program then reads it as the end of
  // the data.
  for (std::string_view line : SourceLines(source)) (text += line) += kCrLf;
  return text;
}

LanguageSourceCheck CheckLanguageSource(std::string_view source) {
  LanguageSourceCheck check;
  const std::vector<std::string_view> lines = SourceLines(source);
  // Only the first "begin():" line counts; the lines before it form the header and are not
  // checked.
  size_t begin = 0;
  while (begin < lines.size() && lines[begin] != kLanguageBeginLine) ++begin;
  if (begin == lines.size()) {
    check.problems.push_back({0, "no \"begin():\" line: the program would change no text"});
    return check;
  }
  const int needed = LanguageLineCount();
  // The line is taken by value and moved into check.lines after the tests, so the result lists
  // every examined text, whether it has problems or not.
  auto checkLine = [&check](LanguageSourceLine line, bool control) {
    if (line.text.size() > kMaxLineLength) {
      check.problems.push_back({line.lineNumber, line.place + ": " + std::to_string(line.text.size()) +
                                                     " characters, more than the " + std::to_string(kMaxLineLength) +
                                                     " the program reads"});
    }
    // Only control captions are tested here, since the template's "&&" rule concerns labels.
    if (control && line.builtIn.find("&&") != std::string::npos && line.text.find("&&") == std::string::npos) {
      check.problems.push_back(
          {line.lineNumber, line.place + ": the caption lost its \"&&\": a single \"&\" underlines the next letter"});
    }
    // The time of a fix goes where the text has "%f"; without it the time is not shown.
    if (line.builtIn.find("%f") != std::string::npos && line.text.find("%f") == std::string::npos) {
      check.problems.push_back({line.lineNumber, line.place + ": the text lost its \"%f\", where the time goes"});
    } else if (Placeholders(line.builtIn) != Placeholders(line.text)) {
      check.problems.push_back({line.lineNumber, line.place + ": the text's placeholders differ from the English"});
    }
    // The program ends a line at every CR: a lone one in a text splits it in two.
    if (line.text.find('\r') != std::string::npos) {
      check.problems.push_back(
          {line.lineNumber, line.place + ": a CR without its LF: the program ends the text there"});
    }
    CheckJoins(line, check.problems);
    check.lines.push_back(std::move(line));
  };
  const int controls = static_cast<int>(LanguageControls().size());
  for (int n = 0; n < needed; ++n) {
    // The n-th text sits n lines after "begin():". Line numbers in problems are 1-based, hence at
    // + 1.
    const size_t at = begin + 1 + n;
    // A short source is not reported here; the count check below reports it once.
    if (at >= lines.size()) break;
    checkLine({static_cast<int>(at + 1), Place(n), BuiltInText(n), std::string(lines[at])}, n < controls);
  }
  // The line whose line end ends the file is read as the end of the data, so one more
  // line must follow the last text.
  const size_t available = lines.size() - begin - 1;
  if (available < static_cast<size_t>(needed) + 1) {
    // The last available line is read as "_end", so the first lost text is text available - 1.
    // With 100 lines after "begin():", texts 0 to 98 are read and Place(99) is named.
    const int firstEnd = available == 0 ? 0 : static_cast<int>(available) - 1;
    check.problems.push_back({0, std::to_string(available) + " lines after \"begin():\", " +
                                     std::to_string(needed + 1) + " needed (" + std::to_string(needed) +
                                     " texts and one line after them): from " + Place(firstEnd) +
                                     " on the program reads \"_end\""});
    return check;
  }
  // The optional section may be left out or end early; what it holds is checked as above.
  const size_t more = begin + 1 + needed;
  // At least needed + 1 lines follow "begin():" here, so index more exists. Without "more():" at
  // that index the section is absent and nothing more is checked.
  if (lines[more] != kLanguageMoreLine) return check;
  for (int n = 0; n < MoreLineCount(); ++n) {
    const size_t at = more + 1 + n;
    // The last line of the file is never read as a text.
    if (at + 1 >= lines.size()) break;
    checkLine({static_cast<int>(at + 1), MorePlace(n), MoreBuiltInText(n), std::string(lines[at])}, false);
  }
  return check;
}

// Skips lines until one reads exactly "begin():". Then it takes each required text, the line after
// them, and, when that line is "more():", the optional texts.
std::optional<LanguageSourceProblem> CheckLanguageFileAsRead(std::string_view decoded) {
  MemoryStream stream;
  stream.Assign(std::string(decoded));
  int lineNumber = 0;
  bool begun = false;
  // lineNumber counts the lines read so far, so it is 1-based like the source's numbers.
  while (!begun && stream.Position() < stream.Size()) {
    ++lineNumber;
    begun = ReadNextLine(stream) == kLanguageBeginLine;
  }
  if (!begun) return LanguageSourceProblem{0, "not a language file: it has no \"begin():\" line"};
  // Each line as the program takes it; false when it ends the data (read as "_end").
  std::optional<LanguageSourceProblem> problem;
  auto take = [&](const std::string& place, bool required) {
    ++lineNumber;
    const size_t start = stream.Position();
    // Past the end of the data nothing is read and the line takes kEndOfData.
    const std::string line = start < stream.Size() ? ReadNextLine(stream) : std::string(kEndOfData);
    // A line whose reading reaches the end of the data is the one the program reads as "_end", so
    // it counts as missing even though it was read.
    if (start >= stream.Size() || stream.Position() >= stream.Size()) {
      if (required) {
        problem = LanguageSourceProblem{
            lineNumber, "the file ends too early: from " + place + " on the program would read \"_end\" (" +
                            std::to_string(LanguageLineCount() + 1) + " lines after \"begin():\" are needed)"};
      }
      return std::optional<std::string>();
    }
    if (line.find('\n') != std::string::npos) {
      problem = LanguageSourceProblem{lineNumber, place +
                                                      ": a line end without CR: the program reads the texts "
                                                      "after it as one"};
    } else if (stream.Position() - start > kMaxLineLength + 2) {
      problem = LanguageSourceProblem{
          lineNumber, place + ": longer than the " + std::to_string(kMaxLineLength) + " characters the program reads"};
    }
    return std::optional<std::string>(line);
  };
  for (int n = 0; n < LanguageLineCount() && !problem; ++n) {
    // take returns nothing only when the data ends, and for a required line it has then set
    // problem.
    if (!take(Place(n), true)) return problem;
  }
  if (problem) return problem;
  // The line after the messages is no text, whatever it holds.
  const std::optional<std::string> next = take("the line after the messages", false);
  // Problems found on the line after the messages are dropped, since that line is no text.
  problem.reset();
  // Without "more():" the file's texts end there and all of them were read whole.
  if (!next || *next != kLanguageMoreLine) return std::nullopt;
  for (int n = 0; n < MoreLineCount() && !problem; ++n) {
    // The optional section may end early, so running out of data only stops the loop.
    if (!take(MorePlace(n), false)) break;
  }
  return problem;
}

// Because SourceLines is used, the line is found with either CR LF or LF-only line ends; a
// "begin():" with trailing blanks does not match.
bool HasLanguageBeginLine(std::string_view text) {
  for (std::string_view line : SourceLines(text)) {
    if (line == kLanguageBeginLine) return true;
  }
  return false;
}

// Normalizing first gives every line the CR LF that the program splits on.
std::string PackLanguageSource(std::string_view source) { return Encode(NormalizeLanguageSource(source)); }

std::string UnpackLanguageFile(std::string_view file) { return Decode(file); }

}  // namespace sentrel
