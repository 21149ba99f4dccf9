// The report manager (TFormR, "Report Manager"): one checked list of the files the full
// report describes (running processes, class registration files, startup values, Startup
// folder items, services and System.ini lines) with their sizes, from which a person ends
// processes, stops services, removes startup values and deletes files, one row or every
// checked row at a time. The main window's "Full report log" shows it; its "Save full
// report log" shows the Log Optimizer. Every showing builds the list again.
#pragma once

#include "core/message_id.h"
#include "engine/removal_session.h"
#include "ui/form.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace sentrel {

class App;
class ListView;
class PopupMenu;

class TFormR : public Form {
 public:
  // serviceList is the main window's service list, where a stopped service is marked;
  // logOptimizer the window "Save full report log" shows. Either may be nothing.
  TFormR(App& app, ListView* serviceList, Form* logOptimizer);

  void FormShow();
  void xpButton1Click();  // Refresh
  void xpButton2Click();  // Delete selected (also Pop1 "Delete files")
  void xpButton3Click();  // Save full report log
  // Builds the list again from its sources, the startup values among them in their place.
  void DisplayFullLogFile();

  void List1SelectItem(int index, bool selected);
  void List1Click();

  void Terminateprocess1Click();  // Pop2 "Terminate proceses"
  void Deleteprocess1Click();     // Pop2 "Delete proceses"
  void MenuItem1Click();          // Pop3 "Delete values"
  void MenuItem2Click();          // Pop3 "Delete files"
  void MenuItem4Click();          // Pop4 "Terminate service"
  void MenuItem5Click();          // Pop4 "Delete file"
  void Timer1Timer();

  // The FileName of the row selected last; the single-row commands act on it.
  const std::string& SelectedPath() const { return selectedPath_; }
  // Counted by Timer1 during a forced delete.
  double elapsed = 0;

 private:
  // The session one command removes in, while it lives; nothing, with the window's box saying why,
  // while another window or console of the program changes its state.
  class SessionScope {
   public:
    explicit SessionScope(TFormR& form);
    ~SessionScope();
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;
    explicit operator bool() const { return session_ != nullptr; }

   private:
    TFormR& form_;
    std::unique_ptr<RemovalSession> session_;
  };

  ListView& List();
  const std::string& Text(MessageId id) const;
  std::string CannotDeleteFileText(const std::string& path) const;
  void ApplyTexts();
  bool Ask(const std::string& question);
  void ShowError(const std::string& text);
  // Runs a command; an error it did not expect ends it with the window's error box.
  void Guarded(const std::function<void()>& command);
  // Ends the file's programs and deletes it, again and again within the time bound;
  // true when the file is gone. The file's startup values go too, after the first attempt
  // or once the timer has started, as the command asks.
  using ValueStep = StartupValueStep;
  bool ForcedDelete(const std::string& path, ValueStep values);
  bool Exists(const std::string& path);
  void DeleteCheckedRows(ValueStep values);
  void DeleteCheckedOrSelected(MessageId question);
  void RemoveSelectedRow();
  std::string FileNameOf(int row);
  void DeleteSelected();
  void TerminateProcesses();
  void DeleteValues();
  void TerminateService();
  void DeleteFileCommand();

  App& app_;
  ListView* serviceList_;
  Form* logOptimizer_;
  std::string selectedPath_;
  RemovalSession* session_ = nullptr;  // the running command's session, if any
};

}  // namespace sentrel
