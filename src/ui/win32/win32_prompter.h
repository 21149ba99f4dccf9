// The program's message boxes and file dialogs shown by Windows: MessageBoxA with the
// icon, buttons and flags each request gives, and the common file dialogs.
#pragma once

#include "core/prompter.h"
#include "platform/win32/windows_api.h"

#include <functional>

namespace sentrel::win32 {

class Win32Prompter : public Prompter {
 public:
  // windowOf finds a form's window, for boxes and dialogs that have an owner.
  explicit Win32Prompter(std::function<HWND(const Form*)> windowOf) : windowOf_(std::move(windowOf)) {}

  MessageAnswer Show(const MessageRequest& request) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;

 private:
  std::function<HWND(const Form*)> windowOf_;
};

// The text as a message box shows it: a lone carriage return becomes a line break.
std::string MessageBoxText(const std::string& text);
UINT MessageBoxStyle(const MessageRequest& request);

}  // namespace sentrel::win32
