// The program's message boxes and file dialogs as requests and answers. Handlers build a
// request and ask the App's prompter; the Windows build shows it (MessageBoxA and the
// common dialogs), a test answers it from a script.
#pragma once

#include "core/message_id.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

class Form;

enum class MessageIcon { kNone, kError, kWarning, kInformation, kQuestion };

enum class MessageButtons { kOk, kOkCancel, kAbortRetryIgnore, kYesNoCancel, kYesNo, kRetryCancel };

enum class MessageAnswer { kOk, kCancel, kAbort, kRetry, kIgnore, kYes, kNo };

// How the box is made: a message box with the given caption, icon and buttons; the
// toolkit's plain message dialog (OK, no icon, the application's title as caption); or
// the toolkit's standard error box for a failure nobody caught closer (OK, error icon,
// the application's title as caption, the failure's text).
enum class MessageKind { kMessageBox, kPlainMessage, kToolkitError };

struct MessageRequest {
  std::string text{};
  std::string caption{};
  MessageIcon icon = MessageIcon::kNone;
  MessageButtons buttons = MessageButtons::kOk;
  // Nothing: the first button is the default one.
  std::optional<MessageAnswer> defaultButton{};
  bool topmost = false;
  bool foreground = false;
  // Nothing: a box without owner.
  const Form* owner = nullptr;
  MessageKind kind = MessageKind::kMessageBox;
  // The message of the table the text opens with, for a prompter that answers without
  // reading texts (which a language file changes); nothing for a text of no message.
  std::optional<MessageId> message{};
};

MessageRequest PlainMessage(std::string text, std::string applicationTitle);
MessageRequest ToolkitErrorBox(std::string text, std::string applicationTitle);

// The answers a set of buttons can give, in the order the buttons stand.
std::vector<MessageAnswer> AnswersOf(MessageButtons buttons);
// What closing the box without pressing a button answers, or the most cautious answer
// where the box cannot be closed that way.
MessageAnswer CautiousAnswer(MessageButtons buttons);
std::string_view AnswerName(MessageAnswer answer);

struct FileDialogRequest {
  std::string title{};
  // Pairs of description and pattern, as "Programs|*.exe|All files|*.*".
  std::string filter{};
  std::string initialFolder{};
  bool save = false;
  const Form* owner = nullptr;
};

class Prompter {
 public:
  virtual ~Prompter() = default;

  // Shows the box until the person answers it.
  virtual MessageAnswer Show(const MessageRequest& request) = 0;
  // The chosen file's full path; nothing when the dialog was cancelled.
  virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
};

}  // namespace sentrel
