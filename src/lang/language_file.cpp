/*
 * Applies a decoded language file to the program's windows and message table. ApplyLanguageStream
 * finds the begin line and walks the layout's control list and message order, giving each
 * applicable control its caption and hint lines and each listed message its text. It then reads an
 * optional extra section of messages. ApplyLanguageFile reads and decodes a file into the shared
 * stream around that call, and ApplySavedLanguage chains the registry choice, the path check, the
 * file and the message-caption step.
 */
#include "lang/language_file.h"

#include "core/message_table.h"
#include "db/line_reader.h"
#include "db/scrambler.h"
#include "engine/app.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/registry.h"
#include "ui/action_dialog.h"
#include "ui/control.h"
#include "ui/form.h"
#include "ui/log_optimizer.h"
#include "ui/main_window.h"
#include "ui/message_captions.h"
#include "ui/program_windows.h"
#include "ui/quarantine_manager.h"
#include "ui/runtime_manager.h"
#include "ui/unshown_windows.h"
#include "ui/upgrade_dialog.h"
#include "ui/welcome_window.h"

namespace sentrel {
namespace {

// Only these kinds ever consume lines; a listed control of any other kind is skipped without
// moving through the file.
bool TakesLines(ControlKind kind) {
  switch (kind) {
    case ControlKind::kLabel:
    case ControlKind::kButton:
    case ControlKind::kMenuItem:
    case ControlKind::kCheckBox:
    case ControlKind::kPanel:
      return true;
    default:
      return false;
  }
}

// Reads up to the "begin():" line. A file without one would otherwise read "_end"
// forever; the search ends where the data ends.
bool FindBegin(MemoryStream& stream) {
  while (stream.Position() < stream.Size()) {
    if (ReadNextLine(stream) == kLanguageBeginLine) return true;
  }
  return false;
}

// Counts every line handed out and marks the data as ended when the stream is at its end before a
// read or after a read took its last bytes.
class LineSource {
 public:
  explicit LineSource(MemoryStream& stream) : stream_(stream) {}
  std::string Next() {
    ++taken_;
    if (stream_.Position() >= stream_.Size()) ended_ = true;
    std::string line = ReadNextLine(stream_);
    if (stream_.Position() >= stream_.Size()) ended_ = true;
    return line;
  }
  int Taken() const { return taken_; }
  bool Ended() const { return ended_; }

 private:
  MemoryStream& stream_;
  int taken_ = 0;
  bool ended_ = false;
};

}  // namespace

LanguageForms LanguageFormsOf(ProgramWindows& windows) {
  LanguageForms forms{};
  auto put = [&forms](LanguageWindow window, Form& form) { forms[static_cast<int>(window)] = &form; };
  put(LanguageWindow::kMain, windows.Main());
  put(LanguageWindow::kAction, windows.Action());
  put(LanguageWindow::kDrives, windows.Drives());
  put(LanguageWindow::kUpgrade, windows.Upgrade());
  put(LanguageWindow::kQuarantineManager, windows.QuarantineManager());
  put(LanguageWindow::kWelcome, windows.Welcome());
  put(LanguageWindow::kRuntimeManager, windows.RuntimeManager());
  put(LanguageWindow::kLanguageChoice, windows.LanguageChoice());
  put(LanguageWindow::kLogOptimizer, windows.LogOptimizer());
  return forms;
}

LanguageResult ApplyLanguageStream(MemoryStream& stream, const LanguageForms& forms, MessageTable& messages) {
  LanguageResult result;
  // Starts from position 0 on every call, so the same stream can be applied again.
  stream.SetPosition(0);
  if (!FindBegin(stream)) return result;
  result.begun = true;

  LineSource lines(stream);
  for (const LanguageControl& entry : LanguageControls()) {
    Form* form = forms[static_cast<int>(entry.window)];
    Control* control = form != nullptr ? form->Find(entry.name) : nullptr;
    // A window without a form, or a control its form cannot find, takes no line, so the following
    // lines stay with the controls that exist.
    if (control == nullptr || !TakesLines(control->Kind())) continue;
    // A control marked with kNoTranslationHint takes neither a caption nor a hint line.
    if (control->Hint() == kNoTranslationHint) continue;
    // The caption at this moment decides: one the program left empty takes no line.
    if (!control->Caption().empty()) control->SetCaption(lines.Next());
    // Menu items never take a hint line; other controls take one only while ShowHint is on, so a
    // control with both takes two consecutive lines, caption first.
    if (control->Kind() != ControlKind::kMenuItem && control->ShowHint()) control->SetHint(lines.Next());
  }
  // Messages follow all controls, one line each, in LanguageMessageOrder rather than in table
  // order.
  for (int index : LanguageMessageOrder()) messages.Replace(index, lines.Next());

  result.linesTaken = lines.Taken();
  // The last line the file gives is read as "_end" when its CR LF ends the data.
  result.endedEarly = lines.Ended();
  if (result.endedEarly) return result;
  // The optional section. In a file without it the line read here is the one after the
  // messages, never a text; a section cut short keeps English from its first missing text
  // on, rather than "_end".
  if (lines.Next() != kLanguageMoreLine || lines.Ended()) return result;
  for (int index : LanguageMoreMessageOrder()) {
    // The text is read before the ended check, so a section line that reaches the end of the data
    // is dropped rather than applied.
    std::string text = lines.Next();
    if (lines.Ended()) break;
    messages.Replace(index, std::move(text));
    ++result.moreTaken;
  }
  return result;
}

std::optional<LanguageResult> ApplyLanguageFile(FileSystem& files, const std::string& path, MemoryStream& stream,
                                                const LanguageForms& forms, MessageTable& messages) {
  // An unreadable file gives nullopt and leaves the stream as it was.
  std::optional<std::string> bytes = files.ReadFile(path);
  if (!bytes) return std::nullopt;
  stream.Assign(*bytes);
  // Decodes in place: the stream's buffer is both the source and the destination, with the same
  // size.
  DecodeBuffer(reinterpret_cast<const unsigned char*>(stream.Data()), stream.Size(),
               reinterpret_cast<unsigned char*>(stream.Data()), stream.Size());
  LanguageResult result = ApplyLanguageStream(stream, forms, messages);
  // The decoded text is discarded after applying, whatever the result.
  stream.Clear();
  return result;
}

std::optional<std::string> LanguageFilePath(FileSystem& files, std::string_view choice) {
  if (choice.empty() || choice == kDefaultLanguage) return std::nullopt;
  // Refuses a choice containing a path separator or colon, and "." or "..", so that the file stays
  // inside the Languages folder; otherwise the choice is used as the file name as it stands.
  if (choice.find_first_of("\\/:") != std::string_view::npos || choice == "." || choice == "..") return std::nullopt;
  return files.ProgramFolder() + std::string(kLanguagesFolder) + "\\" + std::string(choice);
}

std::optional<std::string> ReadSavedLanguage(Platform& platform) {
  // Opens the key under the current user only; a missing key gives nullopt.
  auto key = platform.GetRegistry().OpenKey(RegistryRoot::CurrentUser, std::string(kLanguageOptionsKey));
  if (!key) return std::nullopt;
  return key->ReadString(std::string(kLanguageValue));
}

bool ApplySavedLanguage(App& app, ProgramWindows& windows) {
  std::optional<std::string> choice = ReadSavedLanguage(app.GetPlatform());
  if (!choice) return false;
  FileSystem& files = app.GetPlatform().GetFileSystem();
  std::optional<std::string> path = LanguageFilePath(files, *choice);
  if (!path) return false;
  // Only an unreadable file returns false here; a file that reads but has no begin line still
  // counts as applied.
  if (!ApplyLanguageFile(files, *path, app.languageStream, LanguageFormsOf(windows), app.Messages())) return false;
  // Runs only after a file was applied and the message table was replaced from it.
  ApplyMessageCaptions(app, windows);
  return true;
}

}  // namespace sentrel
