// The action dialog (TForm2): offers a scan or the full report log after an update
// check found something newer. Its check box, remembered in the registry, says whether
// it comes up at all; while it is shown the main window takes no input.
#pragma once

#include "ui/form.h"

namespace sentrel {

class App;
class TForm1;

class TForm2 : public Form {
 public:
  TForm2(App& app, TForm1& mainWindow);

  // Reads the remembered state of c1.
  void FormCreate();
  void FormShow();
  // Enables the main window again and remembers c1.
  void FormClose();

  void Button1Click();  // Scan for viruses
  void Button3Click();  // Full report log
  void Timer1Timer();
  // After an automatic update check that found something newer: the dialog comes up a
  // second later when c1 says so.
  void ArmTimer();

 private:
  App& app_;
  TForm1& mainWindow_;
};

}  // namespace sentrel
