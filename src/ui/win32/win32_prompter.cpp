/*
 * Turns a MessageRequest into the text and flags for MessageBoxA, and turns its result back into a
 * MessageAnswer. It also turns a FileDialogRequest into an OPENFILENAMEA for the open or save
 * dialog. Both find their owner window through windowOf_, and a box with no owner is task-modal.
 */
#include "ui/win32/win32_prompter.h"

#include <commdlg.h>

namespace sentrel::win32 {
namespace {

UINT ButtonsStyle(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::kOk:
      return MB_OK;
    case MessageButtons::kOkCancel:
      return MB_OKCANCEL;
    case MessageButtons::kAbortRetryIgnore:
      return MB_ABORTRETRYIGNORE;
    case MessageButtons::kYesNoCancel:
      return MB_YESNOCANCEL;
    case MessageButtons::kYesNo:
      return MB_YESNO;
    case MessageButtons::kRetryCancel:
      return MB_RETRYCANCEL;
  }
  return MB_OK;
}

UINT IconStyle(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kError:
      return MB_ICONERROR;
    case MessageIcon::kWarning:
      return MB_ICONWARNING;
    case MessageIcon::kInformation:
      return MB_ICONINFORMATION;
    case MessageIcon::kQuestion:
      return MB_ICONQUESTION;
    case MessageIcon::kNone:
      return 0;
  }
  return 0;
}

UINT DefaultButtonStyle(const MessageRequest& request) {
  if (!request.defaultButton) return MB_DEFBUTTON1;
  const std::vector<MessageAnswer> answers = AnswersOf(request.buttons);
  for (size_t i = 0; i < answers.size(); ++i) {
    if (answers[i] != *request.defaultButton) continue;
    // The position of the chosen answer among the button set's answers picks the flag. Index 1
    // gives MB_DEFBUTTON2, and index 2 or more gives MB_DEFBUTTON3. An answer that is not among
    // them leaves the first button as the default.
    return i == 0 ? MB_DEFBUTTON1 : i == 1 ? MB_DEFBUTTON2 : MB_DEFBUTTON3;
  }
  return MB_DEFBUTTON1;
}

MessageAnswer AnswerOf(int result) {
  switch (result) {
    case IDOK:
      return MessageAnswer::kOk;
    case IDCANCEL:
      return MessageAnswer::kCancel;
    case IDABORT:
      return MessageAnswer::kAbort;
    case IDRETRY:
      return MessageAnswer::kRetry;
    case IDIGNORE:
      return MessageAnswer::kIgnore;
    case IDYES:
      return MessageAnswer::kYes;
    case IDNO:
      return MessageAnswer::kNo;
    default:
      // Any other result counts as Cancel. This includes 0, which MessageBoxA returns when it
      // could not show the box.
      return MessageAnswer::kCancel;
  }
}

// "Programs|*.exe|All files|*.*" as the dialogs want it: NUL-separated, two NULs at the end.
std::string DialogFilter(const std::string& filter) {
  std::string result = filter;
  for (char& c : result) {
    if (c == '|') c = '\0';
  }
  // Two NULs are pushed after the last entry. "Programs|*.exe" becomes "Programs\0*.exe\0\0", and
  // the final pair ends the list.
  result.push_back('\0');
  result.push_back('\0');
  return result;
}

}  // namespace

std::string MessageBoxText(const std::string& text) {
  std::string shown;
  shown.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    shown.push_back(text[i]);
    // A CR that is not followed by LF gets an LF after it, so "a\rb" becomes "a\r\nb". A CR LF
    // pair that is already there is copied unchanged.
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) shown.push_back('\n');
  }
  return shown;
}

// A box without owner keeps every window of the program from input while it is up.
UINT MessageBoxStyle(const MessageRequest& request) {
  UINT style = IconStyle(request.icon) | ButtonsStyle(request.buttons) | DefaultButtonStyle(request);
  // The kind overrides the icon, buttons and default worked out above. A plain message gets OK
  // alone, and a toolkit error gets OK with the error icon.
  switch (request.kind) {
    case MessageKind::kPlainMessage:
      style = MB_OK;
      break;
    case MessageKind::kToolkitError:
      style = MB_OK | MB_ICONERROR;
      break;
    case MessageKind::kMessageBox:
      break;
  }
  if (request.topmost) style |= MB_TOPMOST;
  if (request.foreground) style |= MB_SETFOREGROUND;
  if (request.owner == nullptr) style |= MB_TASKMODAL;
  return style;
}

MessageAnswer Win32Prompter::Show(const MessageRequest& request) {
  // With no owner asked for, or no windowOf_, the box has no owner. A form that windowOf_ cannot
  // match also gets null.
  HWND owner = request.owner != nullptr && windowOf_ ? windowOf_(request.owner) : nullptr;
  const std::string text = MessageBoxText(request.text);
  // The converted text is kept in a local so that its c_str stays valid for the whole modal call.
  return AnswerOf(::MessageBoxA(owner, text.c_str(), request.caption.c_str(), MessageBoxStyle(request)));
}

std::optional<std::string> Win32Prompter::ChooseFile(const FileDialogRequest& request) {
  // The zeroed buffer makes the dialog start with no file name. nMaxFile passes its full size in
  // chars.
  char path[MAX_PATH * 4] = {};
  const std::string filter = DialogFilter(request.filter);
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = request.owner != nullptr && windowOf_ ? windowOf_(request.owner) : nullptr;
  // An empty filter passes null, so the dialog shows no list of file types.
  dialog.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
  dialog.lpstrFile = path;
  dialog.nMaxFile = sizeof path;
  dialog.lpstrInitialDir = request.initialFolder.empty() ? nullptr : request.initialFolder.c_str();
  dialog.lpstrTitle = request.title.empty() ? nullptr : request.title.c_str();
  // Saving asks before an existing file is overwritten, and opening accepts only a file that
  // exists. OFN_NOCHANGEDIR keeps the process's current folder as it was.
  dialog.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | (request.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL chosen = request.save ? ::GetSaveFileNameA(&dialog) : ::GetOpenFileNameA(&dialog);
  // Cancelling the dialog and a dialog failure both give nullopt.
  if (!chosen) return std::nullopt;
  return std::string(path);
}

}  // namespace sentrel::win32
