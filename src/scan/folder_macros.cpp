#include "scan/folder_macros.h"

#include <array>
#include <cstdint>

#include "platform/shell.h"

namespace sentrel {
namespace {

using namespace macro_source;

constexpr std::array<FolderMacro, 43> kSequence = {{
    // Long forms.
    {"%%WinTemp%%", kTempFolder},
    {"%%PersonalFolder%%", csidl::kPersonal},
    {"%%user%%", kUserName},
    {"%%User%%", kUserName},
    {"%%FavoritesFolder%%", csidl::kFavorites},
    {"%%StartupFolder%%", csidl::kStartup},
    {"%%StartmenuFolder%%", csidl::kStartMenu},
    {"%%DesktopFolder%%", csidl::kDesktopDirectory},
    {"%%CommonStartmenuFolder%%", csidl::kCommonStartMenu},
    {"%%CommonProgramsFolder%%", csidl::kCommonPrograms},
    {"%%CommonStartupFolder%%", csidl::kCommonStartup},
    {"%%CommonDesktopdirectoryFolder%%", csidl::kCommonDesktopDirectory},
    {"%%CommonAppdataFolder%%", csidl::kCommonAppData},
    {"%%AppdataFolder%%", csidl::kAppData},
    {"%%TemplatesFolder%%", csidl::kTemplates},
    {"%%InternetCacheFolder%%", csidl::kInternetCache},
    {"%%CookiesFolder%%", csidl::kCookies},
    {"%%HistoryFolder%%", csidl::kHistory},
    {"%%ProfileFolder%%", csidl::kProfile},
    {"%%CommonFilesFolder%%", kCommonFilesFolder},
    {"%%MyDocuments%%", csidl::kPersonal},
    {"%%root%%", kWindowsFolder},
    // Short forms; the user name has no short form of its own and is tried again.
    // "%%csf%%" is the common Start menu; the common Startup folder has no short form.
    {"%%wt%%", kTempFolder},
    {"%%pf%%", csidl::kPersonal},
    {"%%user%%", kUserName},
    {"%%User%%", kUserName},
    {"%%ff%%", csidl::kFavorites},
    {"%%sf%%", csidl::kStartup},
    {"%%stf%%", csidl::kStartMenu},
    {"%%df%%", csidl::kDesktopDirectory},
    {"%%csf%%", csidl::kCommonStartMenu},
    {"%%cpf%%", csidl::kCommonPrograms},
    {"%%cdf%%", csidl::kCommonDesktopDirectory},
    {"%%caf%%", csidl::kCommonAppData},
    {"%%af%%", csidl::kAppData},
    {"%%tf%%", csidl::kTemplates},
    {"%%icf%%", csidl::kInternetCache},
    {"%%ckf%%", csidl::kCookies},
    {"%%hf%%", csidl::kHistory},
    {"%%prf%%", csidl::kProfile},
    {"%%cff%%", kCommonFilesFolder},
    {"%%md%%", csidl::kPersonal},
    {"%%rt%%", kWindowsFolder},
}};

static_assert(kSequence.size() <= 64, "the occurrence set is a 64-bit mask over the sequence");

// The macros of the sequence that occur in the text, as a mask over sequence
// positions. Every occurrence begins with "%%", and the name after it runs to the
// next '%', so one look at every "%%" (overlapping ones too) finds them all.
uint64_t OccurringMacros(std::string_view text) {
  uint64_t occurring = 0;
  for (size_t at = text.find("%%"); at != std::string_view::npos; at = text.find("%%", at + 1)) {
    const size_t nameEnd = text.find('%', at + 2);
    if (nameEnd == std::string_view::npos) break;
    if (nameEnd + 1 >= text.size() || text[nameEnd + 1] != '%') continue;
    const std::string_view candidate = text.substr(at, nameEnd + 2 - at);
    for (size_t i = 0; i < kSequence.size(); ++i) {
      if (kSequence[i].text == candidate) occurring |= uint64_t{1} << i;
    }
  }
  return occurring;
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  std::string result;
  size_t from = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
    result.append(text, from, at - from);
    result.append(with);
    from = at + what.size();
  }
  result.append(text, from, std::string::npos);
  text = std::move(result);
}

}  // namespace

std::span<const FolderMacro> FolderMacroSequence() { return kSequence; }

const std::string& FolderMacros::FolderOf(int source) {
  switch (source) {
    case kTempFolder:
      return folders_.TempFolder();
    case kUserName:
      return folders_.UserName();
    case kCommonFilesFolder:
      return folders_.CommonFilesFolder();
    case kWindowsFolder:
      return folders_.WindowsFolder();
    default:
      return folders_.ShellFolder(source);
  }
}

std::string FolderMacros::Expand(std::string_view text) {
  std::string result(text);
  if (text.find("%%") == std::string_view::npos) return result;
  // The same as replacing every macro of the sequence in turn, but a macro that does
  // not occur is skipped; the set of occurring macros is looked at again after each
  // replacement, since a replaced folder or a join at its edges may form another.
  uint64_t occurring = OccurringMacros(result);
  for (size_t i = 0; i < kSequence.size() && occurring != 0; ++i) {
    if ((occurring & (uint64_t{1} << i)) == 0) continue;
    ReplaceAll(result, kSequence[i].text, FolderOf(kSequence[i].source));
    const uint64_t passed = (uint64_t{2} << i) - 1;
    occurring = OccurringMacros(result) & ~passed;
  }
  return result;
}

}  // namespace sentrel
