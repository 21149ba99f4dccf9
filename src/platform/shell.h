// The shell part of the platform.
#pragma once

#include <optional>
#include <string>

namespace sentrel {

// The shell folders the program asks for, by their CSIDL numbers.
namespace csidl {
constexpr int kPersonal = 5;
constexpr int kFavorites = 6;
constexpr int kStartup = 7;
constexpr int kStartMenu = 11;
constexpr int kDesktopDirectory = 16;
constexpr int kTemplates = 21;
constexpr int kCommonStartMenu = 22;
constexpr int kCommonPrograms = 23;
constexpr int kCommonStartup = 24;
constexpr int kCommonDesktopDirectory = 25;
constexpr int kAppData = 26;
constexpr int kInternetCache = 32;
constexpr int kCookies = 33;
constexpr int kHistory = 34;
constexpr int kCommonAppData = 35;
constexpr int kProfile = 40;
}  // namespace csidl

class Shell {
 public:
  virtual ~Shell() = default;

  // The file system path of a shell folder, without a trailing backslash; nothing
  // when the shell cannot resolve it.
  virtual std::optional<std::string> SpecialFolder(int csidl) = 0;
  // The target path of a shell link (.lnk): nothing when it is not a readable link, an
  // empty text when the link names no file.
  virtual std::optional<std::string> ShortcutTarget(const std::string& linkPath) = 0;
  // "open" of a document, program or address, shown normally.
  virtual bool Open(const std::string& target, const std::string& parameters = "") = 0;
  virtual bool ShowProperties(const std::string& path) = 0;
};

}  // namespace sentrel
