/*
 * Builds the two toolkit-style requests and answers questions about a set of buttons: which
 * answers it offers and in what order, which answer stands for closing the box, and how an answer
 * is named in text. No function here keeps state, so they can be called in any order.
 */
#include "core/prompter.h"

namespace sentrel {

// Only text, caption and kind are set. Icon stays kNone, buttons stay kOk and there is no owner,
// which is the plain dialog's form: OK only, no icon.
MessageRequest PlainMessage(std::string text, std::string applicationTitle) {
  MessageRequest request;
  request.text = std::move(text);
  request.caption = std::move(applicationTitle);
  request.kind = MessageKind::kPlainMessage;
  return request;
}

// Differs from PlainMessage only in the error icon and the kind. Buttons stay kOk, so AnswersOf
// gives OK as the single answer.
MessageRequest ToolkitErrorBox(std::string text, std::string applicationTitle) {
  MessageRequest request;
  request.text = std::move(text);
  request.caption = std::move(applicationTitle);
  request.icon = MessageIcon::kError;
  request.kind = MessageKind::kToolkitError;
  return request;
}

std::vector<MessageAnswer> AnswersOf(MessageButtons buttons) {
  using enum MessageAnswer;
  switch (buttons) {
    case MessageButtons::kOk:
      return {kOk};
    case MessageButtons::kOkCancel:
      return {kOk, kCancel};
    case MessageButtons::kAbortRetryIgnore:
      return {kAbort, kRetry, kIgnore};
    case MessageButtons::kYesNoCancel:
      return {kYes, kNo, kCancel};
    case MessageButtons::kYesNo:
      return {kYes, kNo};
    case MessageButtons::kRetryCancel:
      return {kRetry, kCancel};
  }
  // Reached only by a value outside the enumerators, as a cast can make; it is treated like an OK
  // box.
  return {kOk};
}

// A box with Cancel closes with Cancel; Yes/No and Abort/Retry/Ignore boxes cannot be
// closed without a button, so the answer that changes nothing stands in.
MessageAnswer CautiousAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::kOk:
      return MessageAnswer::kOk;
    case MessageButtons::kYesNo:
      return MessageAnswer::kNo;
    case MessageButtons::kAbortRetryIgnore:
      return MessageAnswer::kAbort;
    case MessageButtons::kOkCancel:
    case MessageButtons::kYesNoCancel:
    case MessageButtons::kRetryCancel:
      return MessageAnswer::kCancel;
  }
  return MessageAnswer::kCancel;
}

std::string_view AnswerName(MessageAnswer answer) {
  switch (answer) {
    case MessageAnswer::kOk:
      return "OK";
    case MessageAnswer::kCancel:
      return "Cancel";
    case MessageAnswer::kAbort:
      return "Abort";
    case MessageAnswer::kRetry:
      return "Retry";
    case MessageAnswer::kIgnore:
      return "Ignore";
    case MessageAnswer::kYes:
      return "Yes";
    case MessageAnswer::kNo:
      return "No";
  }
  // Like the fallback in AnswersOf, this covers a value outside the enumerators. The returned
  // literals live for the whole program, so the view never dangles.
  return "?";
}

}  // namespace sentrel
