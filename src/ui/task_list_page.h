// The main window's task list page: the executables of the running processes with check
// boxes, End Task (which can also delete the files) and Refresh. Its controls join the
// main window by their design names, in this order: Label3, Button11, Button12, Button13
// ("Back", left for the main window to wire), cbx1, List2.
#pragma once

namespace sentrel {

class App;
class Control;
class Form;

class TaskListPage {
 public:
  // Adds the page's controls to form, inside page, and wires End Task and Refresh.
  TaskListPage(App& app, Form& form, Control& page);

  // Refresh: rebuilds the list and its count, and writes the process section of the
  // report log while a report is being written.
  void Button12Click();
  // End Task: ends every running instance of each checked program, deletes its file when
  // the delete option is checked, and refreshes.
  void Button11Click();

 private:
  App& app_;
  Form& form_;
};

}  // namespace sentrel
