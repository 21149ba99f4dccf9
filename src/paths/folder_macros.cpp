#include "paths/folder_macros.h"

#include "platform/shell.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace sentrel {
namespace {

using namespace macro_source;

constexpr std::array<FolderMacro, FolderMacros::kSequenceLength> kSequence = {{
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

// The sequence positions of the macros, by text length and by the first letter of
// the name; a text that is a macro at all is nearly always told apart by these two.
constexpr size_t kLongestMacro = 40;
constexpr std::array<uint64_t, kLongestMacro + 1> kMacrosByLength = [] {
  std::array<uint64_t, kLongestMacro + 1> byLength{};
  for (size_t i = 0; i < kSequence.size(); ++i) byLength[kSequence[i].text.size()] |= uint64_t{1} << i;
  return byLength;
}();
constexpr std::array<uint64_t, 256> kMacrosByFirstLetter = [] {
  std::array<uint64_t, 256> byLetter{};
  for (size_t i = 0; i < kSequence.size(); ++i) {
    byLetter[static_cast<unsigned char>(kSequence[i].text[2])] |= uint64_t{1} << i;
  }
  return byLetter;
}();

static_assert(std::ranges::all_of(kSequence, [](const FolderMacro& m) { return m.text.size() <= kLongestMacro; }));

// The sequence positions whose macro text is exactly the candidate, "%%name%%".
uint64_t MacrosNamed(std::string_view candidate) {
  if (candidate.size() > kLongestMacro) return 0;
  uint64_t named = 0;
  uint64_t likely = kMacrosByLength[candidate.size()] & kMacrosByFirstLetter[static_cast<unsigned char>(candidate[2])];
  for (; likely != 0; likely &= likely - 1) {
    const int i = std::countr_zero(likely);
    if (kSequence[i].text == candidate) named |= uint64_t{1} << i;
  }
  return named;
}

struct Occurrences {
  uint64_t macros = 0;  // a mask over sequence positions
  size_t percents = 0;  // the '%' characters of the text
};

// The macros of the sequence that occur in the text. Every occurrence begins with
// "%%", and the name after it runs to the next '%', so one look at every "%%"
// (overlapping ones too) finds them all. The texts are short, so a plain walk beats
// calls into the string search.
Occurrences FindOccurrences(std::string_view text) {
  Occurrences found;
  const size_t length = text.size();
  for (size_t at = 0; at < length; ++at) {
    if (text[at] != '%') continue;
    ++found.percents;
    if (at + 1 >= length || text[at + 1] != '%') continue;
    size_t nameEnd = at + 2;
    while (nameEnd < length && text[nameEnd] != '%') ++nameEnd;
    if (nameEnd + 1 >= length || text[nameEnd + 1] != '%' || nameEnd == at + 2) continue;
    found.macros |= MacrosNamed(text.substr(at, nameEnd + 2 - at));
  }
  return found;
}

// Every occurrence, left to right, each search going on after the text put in;
// returns how many there were.
size_t ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
    ++count;
  }
  return count;
}

}  // namespace

std::span<const FolderMacro> FolderMacroSequence() { return kSequence; }

const FolderMacros::Folder& FolderMacros::FolderAt(int position) {
  Folder& folder = folderAt_[position];
  if (folder.text) return folder;
  switch (kSequence[position].source) {
    case kTempFolder:
      folder.text = &folders_.TempFolder();
      break;
    case kUserName:
      folder.text = &folders_.UserName();
      break;
    case kCommonFilesFolder:
      folder.text = &folders_.CommonFilesFolder();
      break;
    case kWindowsFolder:
      folder.text = &folders_.WindowsFolder();
      break;
    default:
      folder.text = &folders_.ShellFolder(kSequence[position].source);
      break;
  }
  folder.percents = static_cast<size_t>(std::count(folder.text->begin(), folder.text->end(), '%'));
  return folder;
}

std::string FolderMacros::Expand(std::string_view text) {
  std::string result(text);
  ExpandInPlace(result);
  return result;
}

void FolderMacros::ExpandInPlace(std::string& text) {
  // The same as replacing every macro of the sequence in turn, but a macro that does
  // not occur is skipped; the set of occurring macros is looked at again after each
  // replacement, since a replaced folder or a join at its edges may form another.
  // Every macro holds four '%', so once the count of '%' is down to none, no
  // macro can be left.
  Occurrences found = FindOccurrences(text);
  uint64_t occurring = found.macros;
  size_t percents = found.percents;
  while (occurring != 0) {
    const int i = std::countr_zero(occurring);
    const Folder& folder = FolderAt(i);
    const size_t replaced = ReplaceAll(text, kSequence[i].text, *folder.text);
    percents = percents - 4 * replaced + replaced * folder.percents;
    if (percents < 4) return;
    const uint64_t passed = (uint64_t{2} << i) - 1;
    occurring = FindOccurrences(text).macros & ~passed;
  }
}

}  // namespace sentrel
