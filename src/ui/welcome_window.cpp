/*
 * Builds the welcome window from a stretched banner picture and one continue button. Its closing
 * ends the program through App::Terminate with code 0.
 */
#include "ui/welcome_window.h"

#include "engine/app.h"
#include "ui/button_designs.h"
#include "ui/controls.h"
#include "ui/pictures.h"

namespace sentrel {

TFormW::TFormW(App& app)
    : Form("TFormW", "Welcome",
           {.clientWidth = 729,
            .clientHeight = 242,
            .position = FormPosition::kScreenCenter,
            .resizable = false,
            .maximizeBox = false}),
      app_(app) {
  Add<Image>("Image1", pictures::kBanner, /*stretch=*/true).SetBounds({0, 0, 729, 196});
  AddButtons(*this, nullptr, {{"xpButton2", "Continue >>", {603, 206, 116, 28}, [this] { xpButton2Click(); }}});
  // Closing the first window ends the program, whichever way it is closed.
  onClose = [this] { app_.Terminate(0); };
}

void TFormW::xpButton2Click() {
  // With no main window set, continue only hides this window.
  if (mainWindow_ != nullptr) mainWindow_->Show();
  Hide();
}

}  // namespace sentrel
