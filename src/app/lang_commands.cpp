/*
 * Dispatches the sentrel-db lang actions template, pack, unpack and lint, each given the arguments
 * after the action name. Reading and writing go through the host file helpers under the tool name
 * "sentrel-db lang", so every failure line carries it. Lint and pack both run CheckLanguageSource:
 * lint prints each checked line and each problem to out, while pack prints the problems to err and
 * writes no file.
 */
#include "app/lang_commands.h"

#include "app/host_file_output.h"
#include "core/exit_codes.h"
#include "lang/language_source.h"

#include <optional>

namespace sentrel {
namespace {

constexpr const char* kTool = "sentrel-db lang";

std::optional<std::string> ReadInput(const std::string& path, std::ostream& err) {
  return ReadCommandInput(kTool, path, err);
}

int WriteOutput(const std::string& path, const std::string& bytes, std::ostream& err) {
  return WriteCommandOutput(kTool, path, bytes, err);
}

// To the file when one is named, else to standard output byte for byte.
int Emit(std::span<const std::string> target, const std::string& bytes, std::ostream& out, std::ostream& err) {
  // target is what follows the input, so one element names a file; each caller's size check keeps
  // it to at most one.
  if (!target.empty()) return WriteOutput(target[0], bytes, err);
  WriteBinaryToStandardOutput(bytes, out);
  return exit_code::kOk;
}

void WriteProblems(const std::string& source, const LanguageSourceCheck& check, std::ostream& out) {
  for (const LanguageSourceProblem& problem : check.problems) {
    out << source << ':';
    if (problem.lineNumber) out << problem.lineNumber << ':';
    out << ' ' << problem.message << '\n';
  }
}

// Writes only the count line; callers print the problems themselves with WriteProblems first.
int CountProblems(const std::string& source, const LanguageSourceCheck& check, std::ostream& err) {
  if (check.problems.empty()) return exit_code::kOk;
  err << kTool << ": " << source << ": " << check.problems.size()
      << (check.problems.size() == 1 ? " problem" : " problems") << '\n';
  return exit_code::kFailure;
}

int Template(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  // No argument sends the template to standard output, one writes it to that file.
  if (args.size() > 1) return exit_code::kUsage;
  return Emit(args, LanguageTemplate(), out, err);
}

int Lint(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) return exit_code::kUsage;
  auto source = ReadInput(args[0], err);
  if (!source) return exit_code::kFailure;
  const LanguageSourceCheck check = CheckLanguageSource(*source);
  // Each line is listed as number, place, built-in text and the source's text, separated by tabs,
  // before any problems.
  for (const LanguageSourceLine& line : check.lines) {
    out << line.lineNumber << '\t' << line.place << '\t' << line.builtIn << '\t' << line.text << '\n';
  }
  WriteProblems(args[0], check, out);
  return CountProblems(args[0], check, err);
}

// A source with a problem is refused: the file would show "_end" or a wrong text.
int Pack(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) return exit_code::kUsage;
  auto source = ReadInput(args[0], err);
  if (!source) return exit_code::kFailure;
  const LanguageSourceCheck check = CheckLanguageSource(*source);
  if (!check.problems.empty()) {
    // The problems go to err here; since the list is not empty, CountProblems returns kFailure.
    WriteProblems(args[0], check, err);
    return CountProblems(args[0], check, err);
  }
  (void)out;
  return WriteOutput(args[1], PackLanguageSource(*source), err);
}

int Unpack(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args.size() > 2) return exit_code::kUsage;
  auto file = ReadInput(args[0], err);
  if (!file) return exit_code::kFailure;
  // subspan(1) is empty or holds the target, so Emit chooses between the file and standard output.
  return Emit(args.subspan(1), UnpackLanguageFile(*file), out, err);
}

}  // namespace

int LangCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return exit_code::kUsage;
  const std::string& action = args[0];
  const std::span<const std::string> rest = args.subspan(1);
  if (action == "template") return Template(rest, out, err);
  if (action == "pack") return Pack(rest, out, err);
  if (action == "unpack") return Unpack(rest, out, err);
  if (action == "lint") return Lint(rest, out, err);
  // An unknown action prints a line naming it and is a usage error.
  err << kTool << ": unknown action '" << action << "'\n";
  return exit_code::kUsage;
}

}  // namespace sentrel
