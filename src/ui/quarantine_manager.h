// The Quarantine Manager (TForm9): the quarantined files, one checked row each, and six
// buttons that restore or remove the checked rows, clear the whole quarantine, quarantine
// a file chosen by hand, refresh the list and close the window. The main window's
// "Quarantine" button shows it; closing only hides it, and every showing reads
// Quarantine.info again.
//
// Each row stays bound to its entry's source path while Restore and Remove write their
// progress into the row's caption, so a row can be acted on until the next refresh even
// when its caption says "Restoring...".
#pragma once

#include "core/message_id.h"
#include "platform/file_system.h"
#include "ui/form.h"

#include <memory>
#include <string>

namespace sentrel {

class App;
class ListView;
class QuarantineStore;
class StatusBar;

class TForm9 : public Form {
 public:
  TForm9(App& app, QuarantineStore& store);

  void FormShow();
  void xpButton6Click();  // Refresh
  void xpButton1Click();  // Close
  void xpButton2Click();  // Restore selected tasks
  void xpButton4Click();  // Remove Task
  void xpButton5Click();  // Clear Quarantine
  void xpButton3Click();  // Add Task
  void RefreshList();

 private:
  ListView& List();
  StatusBar& Bar();
  bool Ask(MessageId message, bool topmost);
  void Tell(MessageId message);
  void TellPlain(MessageId message);
  // The program's state lock, or nothing (and a box saying why) while another window or console holds it.
  std::unique_ptr<FileLock> TakeLockOrTell();
  // Runs a command unless another one is still running: the store lets window messages
  // run while it copies, so a second click would otherwise start a command inside the first.
  void RunCommand(void (TForm9::*command)());
  void RestoreChecked();
  void RemoveChecked();
  void ClearAll();
  void AddChosenFile();

  App& app_;
  QuarantineStore& store_;
  bool working_ = false;
};

}  // namespace sentrel
