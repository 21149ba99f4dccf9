#include "sysinfo/launch_image.h"

#include "core/text.h"
#include "sysinfo/plain_text.h"

#include <array>

namespace sentrel {
namespace {

// A host names the real file in its arguments; a host naming a host goes no deeper than this.
constexpr int kHostDepth = 4;

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool HasExtension(std::string_view path) {
  const std::string_view name = FileNamePart(path);
  const size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot + 1 < name.size();
}

// The extensions of files that run or load: an unquoted command line whose files are all
// missing is cut after the first part that ends in one.
bool EndsInRunnableExtension(std::string_view path) {
  static constexpr std::array<std::string_view, 14> kRunnable = {
      ".exe", ".com", ".bat", ".cmd", ".dll", ".sys", ".scr", ".pif", ".cpl", ".ocx", ".vbs", ".js", ".lnk", ".drv"};
  for (std::string_view extension : kRunnable) {
    if (path.size() > extension.size() && EqualsNoCase(path.substr(path.size() - extension.size()), extension))
      return true;
  }
  return false;
}

bool Exists(const LaunchContext& context, const std::string& path) {
  return !path.empty() && context.exists && context.exists(path);
}

// The kernel's and the service manager's ways of writing a path, in the form the file system takes.
std::string NormalPathForm(std::string_view path, const LaunchContext& context) {
  if (StartsNoCase(path, "\\??\\") || StartsNoCase(path, "\\\\?\\")) path.remove_prefix(4);
  if (StartsNoCase(path, "\\SystemRoot\\")) return context.windowsFolder + std::string(path.substr(11));
  if (StartsNoCase(path, "SystemRoot\\")) return context.windowsFolder + std::string(path.substr(10));
  if (StartsNoCase(path, "system32\\")) return context.systemFolder + std::string(path.substr(8));
  return std::string(path);
}

bool IsAbsolute(std::string_view path) {
  return (path.size() >= 3 && path[1] == ':' && path[2] == '\\') || path.starts_with("\\\\");
}

// A bare name is looked for where the system looks: the system folder, then the Windows
// folder; a relative path with folders is taken below the Windows folder, as a service's is.
std::string LocateProgram(std::string program, const LaunchContext& context, std::string_view defaultExtension) {
  auto withExtension = [&](const std::string& path) {
    if (HasExtension(path) || Exists(context, path)) return path;
    return path + std::string(defaultExtension);
  };
  // A variable nobody knows stays as written: where it leads cannot be told.
  if (IsAbsolute(program) || program.starts_with('%')) return withExtension(program);
  if (program.find('\\') != std::string::npos) return withExtension(context.windowsFolder + "\\" + program);
  for (const std::string* folder : {&context.systemFolder, &context.windowsFolder}) {
    const std::string candidate = withExtension(*folder + "\\" + program);
    if (Exists(context, candidate)) return candidate;
  }
  return withExtension(context.systemFolder + "\\" + program);
}

struct CommandParts {
  std::string program;
  std::string_view arguments;
};

CommandParts SplitCommand(std::string_view text, const LaunchContext& context, std::string_view defaultExtension) {
  if (text.starts_with('"')) {
    const size_t close = text.find('"', 1);
    if (close == std::string_view::npos) return {std::string(text.substr(1)), {}};
    return {std::string(text.substr(1, close - 1)), TrimBlanks(text.substr(close + 1))};
  }
  // Unquoted: the system tries each blank in turn, shortest first, and takes the first part
  // that is a file ("C:\Program Files\A B\x.exe /s" is not "C:\Program").
  std::string_view firstRunnable;
  for (size_t end = text.find(' ');; end = text.find(' ', end + 1)) {
    const std::string_view candidate = text.substr(0, end);
    const std::string path = NormalPathForm(candidate, context);
    const bool bare = path.find('\\') == std::string::npos;
    if (!bare &&
        (Exists(context, path) || (!HasExtension(path) && Exists(context, path + std::string(defaultExtension))))) {
      return {std::string(candidate),
              end == std::string_view::npos ? std::string_view() : TrimBlanks(text.substr(end))};
    }
    if (firstRunnable.empty() && EndsInRunnableExtension(candidate)) firstRunnable = candidate;
    if (end == std::string_view::npos) break;
  }
  // No part is a file: the first that names a runnable file, else the first word.
  std::string_view program = firstRunnable.empty() ? text.substr(0, text.find(' ')) : firstRunnable;
  return {std::string(program), TrimBlanks(text.substr(program.size()))};
}

std::string Resolve(std::string_view launch, const LaunchContext& context, std::string_view defaultExtension,
                    int depth) {
  const size_t nul = launch.find('\0');
  if (nul != std::string_view::npos) launch = launch.substr(0, nul);
  const std::string expanded = ExpandVariables(TrimBlanks(launch), context);
  const std::string_view text = TrimBlanks(expanded);
  if (text.empty()) return {};
  CommandParts parts = SplitCommand(text, context, defaultExtension);
  const std::string program = LocateProgram(NormalPathForm(parts.program, context), context, defaultExtension);
  if (depth >= kHostDepth || parts.arguments.empty()) return program;

  const std::string_view name = FileNamePart(program);
  if (EqualsNoCase(name, "rundll32.exe") || EqualsNoCase(name, "rundll32")) {
    // "rundll32.exe C:\x.dll,Entry args": the DLL up to the comma (a quoted one whole).
    std::string_view dll = parts.arguments;
    if (!dll.starts_with('"')) dll = dll.substr(0, dll.find(','));
    const std::string resolved = Resolve(dll, context, ".dll", depth + 1);
    return resolved.empty() ? program : resolved;
  }
  if (EqualsNoCase(name, "cmd.exe") || EqualsNoCase(name, "cmd")) {
    // The command after /c or /k; the switches before it (/q, /d) are passed over.
    std::string_view rest = parts.arguments;
    while (rest.starts_with('/')) {
      const std::string_view word = rest.substr(0, rest.find(' '));
      rest = TrimBlanks(rest.substr(word.size()));
      if (EqualsNoCase(word, "/c") || EqualsNoCase(word, "/k")) {
        const std::string resolved = Resolve(rest, context, ".exe", depth + 1);
        return resolved.empty() ? program : resolved;
      }
    }
  }
  return program;
}

}  // namespace

std::string ExpandVariables(std::string_view text, const LaunchContext& context) {
  std::string result;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('%', at);
    if (open == std::string_view::npos) break;
    const size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    result.append(text.substr(at, open - at));
    const std::string_view name = text.substr(open + 1, close - open - 1);
    std::optional<std::string> value = name.empty() || !context.variable ? std::nullopt : context.variable(name);
    if (value) {
      result += *value;
      at = close + 1;
    } else {
      // The closing '%' may open the next name, as the system reads it.
      result.append(text.substr(open, close - open));
      at = close;
    }
  }
  result.append(text.substr(at));
  return result;
}

std::string ResolveLaunchImage(std::string_view launch, const LaunchContext& context,
                               std::string_view defaultExtension) {
  return Resolve(launch, context, defaultExtension, 0);
}

}  // namespace sentrel
