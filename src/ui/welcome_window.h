// The welcome window (TFormW): the first window shown and the one whose closing ends
// the program. Its continue button brings up the main window.
#pragma once

#include "ui/form.h"

namespace sentrel {

class App;

class TFormW : public Form {
 public:
  explicit TFormW(App& app);

  // The window that continue shows; created after this one.
  void SetMainWindow(Form* mainWindow) { mainWindow_ = mainWindow; }

  // Continue: the main window is shown, then this one hidden.
  void xpButton2Click();

 private:
  App& app_;
  Form* mainWindow_ = nullptr;
};

}  // namespace sentrel
