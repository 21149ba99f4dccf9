/*
 * Builds the task list page and runs its two actions. The constructor adds the controls under
 * their design names, and the handlers find them again through form_.Get. Button12Click fills
 * List2 from the running programs and puts their count in Label3. Button11Click, after a yes, ends
 * and can delete the checked programs inside one RemovalSession, then refreshes. The Back button
 * gets no handler here.
 */
#include "ui/task_list_page.h"

#include "core/text.h"
#include "engine/app.h"
#include "engine/removal_session.h"
#include "engine/running_programs.h"
#include "paths/file_info.h"
#include "sysinfo/process_list.h"
#include "ui/button_designs.h"
#include "ui/controls.h"
#include "ui/main_window_box.h"

#include <string>
#include <vector>

namespace sentrel {

TaskListPage::TaskListPage(App& app, Form& form, Control& page) : app_(app), form_(form) {
  form.Add<Label>(page, "Label3", "Active Task(s):").SetBounds({8, 8, 300, 16});
  AddButtons(form, &page,
             {{"Button11", "End Task", {16, 248, 100, 25}, [this] { Button11Click(); }},
              {"Button12", "Refresh", {124, 248, 100, 25}, [this] { Button12Click(); }},
              {"Button13", "Back", {488, 248, 100, 25}}});
  form.Add<CheckBox>(page, "cbx1", "Delete process from your hard drive!").SetBounds({232, 252, 250, 17});
  auto& list = form.Add<ListView>(page, "List2", ListViewOptions{.checkBoxes = true});
  list.AddColumn("Task", 550);
  list.SetBounds({8, 28, 589, 212});
}

void TaskListPage::Button12Click() {
  auto& list = form_.Get<ListView>("List2");
  list.Clear();
  // Only programs chosen by kProgramsWithFile are listed. Each row's caption is the program's
  // path, which End Task reads back.
  const std::vector<RunningProgram> programs =
      ListRunningPrograms(app_.GetPlatform(), ProgramSelection::kProgramsWithFile);
  for (const RunningProgram& program : programs) {
    ListItem row;
    row.caption = program.path;
    row.subItems = {""};
    list.AddItem(std::move(row));
  }
  // The caption is the message followed by the count and ")."; for three programs it ends in
  // "3).".
  form_.Get<Label>("Label3").SetCaption(app_.Message(MessageId::kActiveProcesses) + std::to_string(programs.size()) +
                                        ").");
}

void TaskListPage::Button11Click() {
  MessageAnswer answer = ShowMainWindowBox(app_, form_,
                                           {.text = app_.Message(MessageId::kTerminateQuestion),
                                            .caption = app_.Message(MessageId::kQuestionCaption),
                                            .icon = MessageIcon::kQuestion,
                                            .buttons = MessageButtons::kYesNo});
  // Any answer other than yes ends here, and nothing is changed.
  if (answer != MessageAnswer::kYes) return;

  auto& list = form_.Get<ListView>("List2");
  // The checked paths are copied first, because the refresh at the end clears the list and its
  // items.
  std::vector<std::string> checked;
  for (int index : list.CheckedIndices()) checked.push_back(list.Item(index).caption);
  const bool deleteFiles = form_.Get<CheckBox>("cbx1").Checked();
  Platform& platform = app_.GetPlatform();
  std::unique_ptr<RemovalSession> session = RemovalSession::Begin(platform, "Task list");
  // Begin gives null when no session can start; the person is then warned and no program is ended.
  if (!session) {
    ShowMainWindowBox(app_, form_,
                      {.text = app_.Message(MessageId::kStateLockHeld),
                       .caption = app_.Message(MessageId::kErrorCaption),
                       .icon = MessageIcon::kWarning});
    return;
  }
  for (const std::string& path : checked) {
    session->EndProgramsOf(path);
    // A file is deleted only when the option is checked and the file is still present; a path
    // whose file is gone is skipped without a message.
    if (!deleteFiles || !IsFilePresent(platform.GetFileSystem(), path)) continue;
    // The program may not have ended yet and still hold its file; the person is told.
    // A file the journal could not copy stays where it is.
    if (session->DeleteFile(path) == FileRemoval::kRemoved) continue;
    ShowMainWindowBox(app_, form_,
                      {.text = app_.Message(MessageId::kCannotDeleteProcess) + path,
                       .caption = app_.Message(MessageId::kErrorCaption),
                       .icon = MessageIcon::kError});
  }
  // The session is released before the list is rebuilt.
  session.reset();
  Button12Click();
}

}  // namespace sentrel
