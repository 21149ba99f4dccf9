#include "lang/language_source.h"

#include "core/message_table.h"
#include "db/line_reader.h"
#include "db/scrambler.h"
#include "lang/language_layout.h"

namespace sentrel {
namespace {

constexpr std::string_view kCrLf = "\r\n";

constexpr std::string_view kTemplateHeader[] = {
    "; Sentrel Pro language file source.",
    "; Every line after \"begin():\" replaces one text, in this order: the captions of the windows'",
    "; controls, then the messages. Keep the number and the order of the lines: \"sentrel-db lang lint\"",
    "; names the text each line replaces. A text is taken exactly as written: keep leading and trailing",
    "; blanks and colons, write \"&&\" for an \"&\" shown in a label, and put \"&\" before a menu item's",
    "; underlined letter. A line holds at most 254 characters. The line after the last message is",
    "; never read but must be there. Pack the source with \"sentrel-db lang pack SOURCE NAME.vlng\".",
};

constexpr std::string_view kTemplateEnd = "; end of the texts";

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

std::string Place(int n) {
  const auto controls = LanguageControls();
  if (n < static_cast<int>(controls.size())) {
    const LanguageControl& control = controls[n];
    return std::string(LanguageWindowTitle(control.window)) + " " + control.name;
  }
  return "message " + std::to_string(LanguageMessageOrder()[n - controls.size()]);
}

std::string BuiltInText(int n) {
  const auto controls = LanguageControls();
  if (n < static_cast<int>(controls.size())) return controls[n].caption;
  return MessageTable::BuiltIn(LanguageMessageOrder()[n - controls.size()]);
}

}  // namespace

std::string LanguageTemplate() {
  std::string text;
  for (std::string_view line : kTemplateHeader) (text += line) += kCrLf;
  (text += kLanguageBeginLine) += kCrLf;
  for (int n = 0; n < LanguageLineCount(); ++n) (text += BuiltInText(n)) += kCrLf;
  (text += kTemplateEnd) += kCrLf;
  return text;
}

std::string NormalizeLanguageSource(std::string_view source) {
  std::string text;
  text.reserve(source.size() + source.size() / 16);
  for (std::string_view line : SourceLines(source)) (text += line) += kCrLf;
  return text;
}

LanguageSourceCheck CheckLanguageSource(std::string_view source) {
  LanguageSourceCheck check;
  const std::vector<std::string_view> lines = SourceLines(source);
  size_t begin = 0;
  while (begin < lines.size() && lines[begin] != kLanguageBeginLine) ++begin;
  if (begin == lines.size()) {
    check.problems.push_back({0, "no \"begin():\" line: the program would change no text"});
    return check;
  }
  const int needed = LanguageLineCount();
  const int controls = static_cast<int>(LanguageControls().size());
  for (int n = 0; n < needed; ++n) {
    const size_t at = begin + 1 + n;
    if (at >= lines.size()) break;
    LanguageSourceLine line{static_cast<int>(at + 1), Place(n), BuiltInText(n), std::string(lines[at])};
    if (line.text.size() > kMaxLineLength) {
      check.problems.push_back({line.lineNumber, line.place + ": " + std::to_string(line.text.size()) +
                                                     " characters, more than the " + std::to_string(kMaxLineLength) +
                                                     " the program reads"});
    }
    if (n < controls && line.builtIn.find("&&") != std::string::npos && line.text.find("&&") == std::string::npos) {
      check.problems.push_back(
          {line.lineNumber, line.place + ": the caption lost its \"&&\": a single \"&\" underlines the next letter"});
    }
    // The time of a fix goes where the text has "%f"; without it the time is not shown.
    if (line.builtIn.find("%f") != std::string::npos && line.text.find("%f") == std::string::npos) {
      check.problems.push_back({line.lineNumber, line.place + ": the text lost its \"%f\", where the time goes"});
    }
    check.lines.push_back(std::move(line));
  }
  // The line whose line end ends the file is read as the end of the data, so one more
  // line must follow the last text.
  const size_t available = lines.size() - begin - 1;
  if (available < static_cast<size_t>(needed) + 1) {
    const int firstEnd = available == 0 ? 0 : static_cast<int>(available) - 1;
    check.problems.push_back({0, std::to_string(available) + " lines after \"begin():\", " +
                                     std::to_string(needed + 1) + " needed (" + std::to_string(needed) +
                                     " texts and one line after them): from " + Place(firstEnd) +
                                     " on the program reads \"_end\""});
  }
  return check;
}

bool HasLanguageBeginLine(std::string_view text) {
  for (std::string_view line : SourceLines(text)) {
    if (line == kLanguageBeginLine) return true;
  }
  return false;
}

std::string PackLanguageSource(std::string_view source) { return Encode(NormalizeLanguageSource(source)); }

std::string UnpackLanguageFile(std::string_view file) { return Decode(file); }

}  // namespace sentrel
