// Applying a language file: the decoded file replaces the captions of the windows'
// controls and the message table's entries, line by line in the file's layout. At start
// the file named in the registry is applied once all windows exist; whatever goes wrong
// there leaves the built-in English texts and shows nothing.
#pragma once

#include "db/memory_stream.h"
#include "lang/language_layout.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace sentrel {

class App;
class FileSystem;
class Form;
class MessageTable;
class Platform;
class ProgramWindows;

inline constexpr std::string_view kLanguageOptionsKey = "Software\\Valdane Solutions\\Sentrel Pro v4\\Options";
inline constexpr std::string_view kLanguageValue = "Language";
// The saved choice that names no file: the built-in texts.
inline constexpr std::string_view kDefaultLanguage = "Default";
inline constexpr std::string_view kLanguagesFolder = "Languages";
inline constexpr std::string_view kLanguageFileExtension = ".vlng";

// The windows in file order; a window not there takes no lines.
using LanguageForms = std::array<Form*, kLanguageWindowCount>;
LanguageForms LanguageFormsOf(ProgramWindows& windows);

struct LanguageResult {
  // False: the file has no "begin():" line and nothing was changed.
  bool begun = false;
  // Lines taken after "begin():", including the "_end" of a file that ended early.
  int linesTaken = 0;
  // The data ended before the last line was taken: the rest read as "_end".
  bool endedEarly = false;
  // Texts taken from the optional section after the messages.
  int moreTaken = 0;
};

// Applies the decoded text in stream from its start. Every line is taken as it is: no
// trimming and no escapes, "&&" stays a caption's written "&".
LanguageResult ApplyLanguageStream(MemoryStream& stream, const LanguageForms& forms, MessageTable& messages);

// Loads the scrambled file into the language stream, decodes it there and applies it; the
// stream is emptied afterwards. Nothing when the file cannot be read.
std::optional<LanguageResult> ApplyLanguageFile(FileSystem& files, const std::string& path, MemoryStream& stream,
                                                const LanguageForms& forms, MessageTable& messages);

// The path of the file a saved choice names, or nothing for "Default", an empty value or
// a value that would reach outside the Languages folder.
std::optional<std::string> LanguageFilePath(FileSystem& files, std::string_view choice);

// The saved choice, when the key and the value exist; the key is never created here.
std::optional<std::string> ReadSavedLanguage(Platform& platform);

// The start's application of the saved choice. True when a file was applied.
bool ApplySavedLanguage(App& app, ProgramWindows& windows);

}  // namespace sentrel
