// The file a launch string starts, found the way Windows finds it: the program of a command
// line (quoted, or unquoted with blanks in its folders), environment variables, the kernel's
// path forms (\SystemRoot\, \??\, system32\ as service image paths write them), bare names
// looked for in the system and Windows folders, and the real file behind a host
// (rundll32.exe and the DLL it loads, cmd.exe /c and the command it runs).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sentrel {

struct LaunchContext {
  std::string windowsFolder;  // "C:\Windows", without a trailing backslash
  std::string systemFolder;   // "C:\Windows\system32" (SysWOW64 for a 32-bit entry)
  // The value of an environment variable by name (any case); nothing when unknown, and the
  // "%NAME%" then stays as written.
  std::function<std::optional<std::string>(std::string_view)> variable;
  // Whether a file has the path; unquoted command lines with blanks are split where a file is.
  std::function<bool(const std::string&)> exists;
};

// What the launch string starts; empty for an empty string. defaultExtension (".exe",
// ".dll") is added to a bare name without one, as the system adds it. The text is cut to its
// first NUL, since the system would read no further.
std::string ResolveLaunchImage(std::string_view launch, const LaunchContext& context,
                               std::string_view defaultExtension = ".exe");

// The text with every "%NAME%" the context knows replaced by its value.
std::string ExpandVariables(std::string_view text, const LaunchContext& context);

}  // namespace sentrel
