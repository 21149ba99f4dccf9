// Everything that changes the program's state, from the windows and the console alike, while another
// window or console holds the program's lock: each says so at once and leaves the machine exactly as
// it was.
#include "engine/state_lock.h"

#include "app/quarantine_command.h"
#include "app/report_command.h"
#include "app/update_command.h"
#include "core/exit_codes.h"
#include "core/scripted_prompter.h"
#include "core/text.h"
#include "engine/app.h"
#include "platform/sim/sim_machine.h"
#include "remedy/quarantine_store.h"
#include "support/machine_checks.h"
#include "sysinfo/keyboard_filters.h"
#include "ui/controls.h"
#include "ui/log_optimizer.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/quarantine_manager.h"
#include "ui/report_manager.h"
#include "ui/runtime_manager.h"
#include "ui/startup_list_page.h"
#include "ui/task_list_page.h"
#include "ui/welcome_window.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace sentrel {
namespace {

using namespace std::string_literals;

// The Run key named in RegBase.rgk and holding the user's "demo" value.
constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kProgram = "C:\\P\\demo.exe";
constexpr const char* kService = "C:\\P\\svc.exe";
constexpr const char* kStored = "C:\\P\\stored.txt";
// The file that the Add case picks in the file dialog; it is not in the quarantine at the start.
constexpr const char* kChosen = "C:\\P\\chosen.txt";

// A machine with something of every kind the windows and the console change: a running program that a
// Run value starts, a running service, a keyboard filter, a System.ini startup line, and a quarantine
// that holds one file.
class World {
 public:
  World() : machine_(root_.Path()), app_(machine_, prompter_), windows_(app_) {
    auto& files = machine_.Files();
    test_support::PutPackedDatabase(machine_, files.ProgramFolder() + "files.dat", test_support::kDemoDatabaseSource);
    // RegBase.rgk points the startup list at the Run key, so the startup list case has a row to
    // check.
    files.PutFile(files.ProgramFolder() + "RegBase.rgk", "1\r\n1\r\n"s + kRun + "\r\nuser\r\n");
    files.PutFile(kProgram, test_support::kProgramBody);
    files.PutFile(kService, test_support::kProgramBody);
    files.PutFile(kChosen, test_support::kProgramBody);
    files.PutFile(kStored, test_support::kProgramBody);
    files.PutFile("C:\\Windows\\system32\\drivers\\evil.sys", "driver");
    // The System.ini load line gives ListView4 a row to uncheck.
    files.PutFile("C:\\Windows\\System.ini", "[boot]\r\nload=c:\\p\\demo.exe\r\n");
    std::string error;
    EXPECT_TRUE(machine_.RegistryTree().LoadRegText("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\"s +
                                                        kRun + "]\n\"demo\"=\"C:\\\\P\\\\demo.exe\"\n",
                                                    &error))
        << error;
    auto key = machine_.GetRegistry().OpenKey(RegistryRoot::LocalMachine, std::string(kKeyboardClassKeyPath),
                                              KeyOpenMode::CreateIfMissing);
    // UpperFilters is a multi-string that lists kbdclass and evil. evil.sys exists on disk, so
    // ListView6 has a real filter row.
    EXPECT_TRUE(key && key->WriteValue("UpperFilters", {RegistryValueType::MultiString, "kbdclass\0evil\0\0"s}));
    // Process 10 runs demo.exe, which the Run value starts, and process 40 runs the service's
    // binary.
    machine_.ProcessTable().Add({.id = 10, .executable = "demo.exe", .fullPath = kProgram});
    machine_.ProcessTable().Add({.id = 40, .executable = "svc.exe", .fullPath = kService});
    sim::SimService service;
    service.keyName = "demosvc";
    service.displayName = "Demo Service";
    service.config.binaryPath = kService;
    service.config.startType = ServiceStartType::Automatic;
    service.state = ServiceState::Running;
    machine_.ServiceTable().Add(service);
    // kStored is quarantined before the windows exist, so the quarantine lists have an entry to
    // restore, remove or clear.
    QuarantineStore store(files, machine_.GetSystemInfo(), nullptr);
    EXPECT_EQ(store.QuarantineFile(kStored, "Unknown", ""), QuarantineResult::kDone);

    // The windows are created last, so their lists are filled from the finished machine.
    EXPECT_TRUE(windows_.Create());
    windows_.ShowFirstWindow();
    EXPECT_TRUE(windows_.Welcome().Click("xpButton2"));
  }

  // Another window or console of the program takes the lock.
  void HoldLock() {
    // A zero timeout makes the take fail at once instead of waiting. held_ keeps the lock until
    // the World is destroyed.
    held_ = machine_.Files().TakeLock(StateLockPath(machine_.Files()), std::chrono::milliseconds(0));
    ASSERT_NE(held_, nullptr);
  }

  // Everything the program could change: the files (the lock file aside), the registry, the running
  // processes and the services.
  std::string State() {
    std::vector<std::string> lines;
    // Lock files are skipped, and the rest is sorted so directory iteration order cannot change
    // the result. File contents are read in binary mode so line endings compare exactly.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_.Path())) {
      const std::string name = std::filesystem::relative(entry.path(), root_.Path()).generic_string();
      if (name.ends_with(".lock")) continue;
      if (entry.is_directory()) {
        lines.push_back(name + "/");
        continue;
      }
      std::ifstream in(entry.path(), std::ios::binary);
      lines.push_back(name + " = " + std::string(std::istreambuf_iterator<char>(in), {}));
    }
    std::sort(lines.begin(), lines.end());
    std::ostringstream state;
    for (const std::string& line : lines) state << line << '\n';
    // After the files come the whole registry as text, each process id, and the service's state
    // and start type as integers. Ending a process or changing the service therefore shows up here
    // too.
    state << machine_.RegistryTree().SaveRegText();
    for (const sim::SimProcess& process : machine_.ProcessTable().Table()) state << "process " << process.id << '\n';
    if (const sim::SimService* service = machine_.ServiceTable().FindService("demosvc")) {
      state << "service " << static_cast<int>(service->state) << ' ' << static_cast<int>(service->config.startType)
            << '\n';
    }
    return state.str();
  }

  // True when any message box so far contains the lock phrase, wherever it appears in the
  // sequence.
  bool Told() {
    return std::any_of(prompter_.Requests().begin(), prompter_.Requests().end(), [](const MessageRequest& request) {
      return request.text.find("Another Sentrel Pro window or console") != std::string::npos;
    });
  }

  // The report manager's row of the file, selected.
  void SelectReportRow(const std::string& id, const std::string& fileName) {
    TFormR& form = windows_.ReportManager();
    form.Show();
    ListView& list = form.Get<ListView>("List1");
    for (int row = 0; row < list.Count(); ++row) {
      const ListItem& item = list.Item(row);
      // The file name is compared without regard to case, and a row with no sub-items is skipped.
      if (item.caption == id && !item.subItems.empty() && EqualsNoCase(item.subItems[0], fileName)) {
        list.ClickItem(row);
        return;
      }
    }
    // This records a failure without ending the test. The caller then acts with no row selected,
    // and the state checks still run.
    ADD_FAILURE() << "no row " << id << " " << fileName;
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  ScriptedPrompter prompter_;
  App app_;
  ProgramWindows windows_;
  std::unique_ptr<FileLock> held_;
};

// Standard output is thrown away; only the error stream is handed back through err.
int Console(World& w, int (*command)(Platform&, std::span<const std::string>, std::ostream&, std::ostream&),
            std::vector<std::string> args, std::string& err) {
  std::ostringstream out, errText;
  const int code = command(w.machine_, args, out, errText);
  err = errText.str();
  return code;
}

// Wraps UpdateCommand, which takes an extra argument, so it fits the shared command pointer type
// in ConsoleCase.
int Update(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  return UpdateCommand(platform, args, out, err, false);
}

// Gives ReportCommand the same pointer type as the other console commands.
int Report(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  return ReportCommand(platform, args, out, err);
}

struct WindowCase {
  const char* what;
  // The text names the action in SCOPED_TRACE output.
  std::function<void(World&)> act;  // as a person does it, answering Yes to every question
};

// Each case acts on a fresh World with the lock held. The machine must then match its earlier
// state exactly, and the lock message must have been shown.
TEST(StateLockTest, EveryWindowThatChangesTheProgramsStateRefusesAtOnceWhileTheLockIsHeld) {
  const std::vector<WindowCase> cases = {
      {"Quarantine Manager: restore",
       [](World& w) {
         w.windows_.QuarantineManager().Show();
         w.prompter_.Answer(MessageAnswer::kYes);
         ASSERT_TRUE(w.windows_.QuarantineManager().Click("xpButton2"));
       }},
      {"Quarantine Manager: remove",
       [](World& w) {
         w.windows_.QuarantineManager().Show();
         w.prompter_.Answer(MessageAnswer::kYes);
         ASSERT_TRUE(w.windows_.QuarantineManager().Click("xpButton4"));
       }},
      {"Quarantine Manager: clear",
       [](World& w) {
         w.windows_.QuarantineManager().Show();
         w.prompter_.Answer(MessageAnswer::kYes);
         ASSERT_TRUE(w.windows_.QuarantineManager().Click("xpButton5"));
       }},
      {"Quarantine Manager: add",
       [](World& w) {
         w.windows_.QuarantineManager().Show();
         // The Add case answers a file dialog instead of a question, so it queues a file name.
         w.prompter_.AnswerFile(kChosen);
         ASSERT_TRUE(w.windows_.QuarantineManager().Click("xpButton3"));
       }},
      {"startup list: delete values",
       [](World& w) {
         TForm1& main = w.windows_.Main();
         main.ShowPage(TForm1::kStartupPage);
         // Refreshing first fills List3, so row 0 exists to be checked.
         w.windows_.Main().StartupList().Button15Click();
         ASSERT_TRUE(main.Get<ListView>("List3").ClickCheck(0));
         w.prompter_.Answer(MessageAnswer::kYes);
         main.StartupList().Button14Click();
       }},
      {"task list: end task and delete its file",
       [](World& w) {
         TForm1& main = w.windows_.Main();
         main.ShowPage(TForm1::kTaskPage);
         main.TaskList().Button12Click();
         ASSERT_TRUE(main.Get<ListView>("List2").ClickCheck(0));
         main.Get<CheckBox>("cbx1").Click();
         w.prompter_.Answer(MessageAnswer::kYes);
         main.TaskList().Button11Click();
       }},
      {"Runtime & Process Manager: remove a Run entry",
       [](World& w) {
         TfrmMain& form = w.windows_.RuntimeManager();
         form.Show();
         auto& list = form.Get<ListView>("ListView1");
         ASSERT_TRUE(list.ClickItem(0));
         form.SetFocus(list);
         w.prompter_.Answer(MessageAnswer::kYes);
         form.mnuDelClick();
       }},
      {"Runtime & Process Manager: service start type",
       [](World& w) {
         TfrmMain& form = w.windows_.RuntimeManager();
         form.Show();
         form.Get<PageControl>("PageControl1").SelectPage(1);
         auto& list = form.Get<ListView>("ListView2");
         for (int row = 0; row < list.Count(); ++row) {
           if (list.Item(row).caption == "Demo Service") list.ClickItem(row);
         }
         // The start type is requested directly, with Demo Service selected by its caption.
         form.mnuServiceStartupTypeClick(ServiceStartType::Disabled);
       }},
      {"Runtime & Process Manager: System.ini line",
       [](World& w) {
         TfrmMain& form = w.windows_.RuntimeManager();
         form.Show();
         form.Get<PageControl>("PageControl1").SelectPage(2);
         ASSERT_TRUE(form.Get<ListView>("ListView4").ClickCheck(0));
         // The check mark is clicked first and MouseUp then delivered, since that handler acts on
         // the change.
         form.ListView4MouseUp(0);
       }},
      {"Runtime & Process Manager: keyboard filter",
       [](World& w) {
         TfrmMain& form = w.windows_.RuntimeManager();
         form.Show();
         form.Get<PageControl>("PageControl1").SelectPage(2);
         auto& list = form.Get<ListView>("ListView6");
         ASSERT_TRUE(list.ClickItem(0));
         form.SetFocus(list);
         w.prompter_.Answer(MessageAnswer::kYes);
         form.DelKBf();
       }},
      {"report manager: delete file",
       [](World& w) {
         w.SelectReportRow("Proc", kProgram);
         w.prompter_.Answer(MessageAnswer::kYes);
         w.windows_.ReportManager().MenuItem5Click();
       }},
      {"report manager: delete selected",
       [](World& w) {
         w.SelectReportRow("Proc", kProgram);
         ASSERT_TRUE(w.windows_.ReportManager().Get<ListView>("List1").ClickCheck(0));
         w.prompter_.Answer(MessageAnswer::kYes);
         w.windows_.ReportManager().xpButton2Click();
       }},
      {"report manager: terminate processes",
       [](World& w) {
         w.SelectReportRow("Proc", kProgram);
         w.windows_.ReportManager().Terminateprocess1Click();
       }},
      {"report manager: delete values",
       [](World& w) {
         w.SelectReportRow("RegStartup", kProgram);
         // The RegStartup row comes from the Run value that points at demo.exe.
         w.windows_.ReportManager().MenuItem1Click();
       }},
      {"report manager: terminate service",
       [](World& w) {
         w.windows_.Main().xpButton15Click();  // the services page fills the list the report manager reads
         w.SelectReportRow("Service", kService);
         w.windows_.ReportManager().MenuItem4Click();
       }},
      {"Log Optimizer: build the report",
       [](World& w) {
         w.windows_.LogOptimizer().Show();
         w.prompter_.Answer(MessageAnswer::kYes);
         ASSERT_TRUE(w.windows_.LogOptimizer().Click("xpButton1"));
       }},
      {"main window: update", [](World& w) { w.windows_.Main().Button7Click(); }},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new World per case keeps one case's effects from reaching the next.
    World w;
    w.HoldLock();
    const std::string before = w.State();
    c.act(w);
    EXPECT_EQ(w.State(), before);
    EXPECT_TRUE(w.Told());
    // Every queued answer must have been taken by a box, so a case cannot pass while leaving its
    // question unasked.
    EXPECT_EQ(w.prompter_.UnusedAnswers(), 0u);
    // Streamed text is built only on failure, so front() is reached only when Problems() is not
    // empty.
    EXPECT_TRUE(w.prompter_.Problems().empty()) << w.prompter_.Problems().front();
  }
}

struct ConsoleCase {
  const char* what;
  int (*command)(Platform&, std::span<const std::string>, std::ostream&, std::ostream&);
  std::vector<std::string> args;
};

TEST(StateLockTest, EveryConsoleCommandThatChangesTheProgramsStateRefusesWhileTheLockIsHeld) {
  const std::vector<ConsoleCase> cases = {
      {"quarantine add", QuarantineCommand, {"add", kChosen}},
      {"quarantine restore", QuarantineCommand, {"restore", kStored}},
      {"quarantine remove", QuarantineCommand, {"remove", kStored}},
      {"quarantine clear", QuarantineCommand, {"clear"}},
      {"update", Update, {}},
      {"report", Report, {"--no-scan"}},
  };
  for (const ConsoleCase& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.HoldLock();
    const std::string before = w.State();
    std::string err;
    // Each state-changing command must end with kReportedError and print kStateLockHeldLine on the
    // error stream.
    EXPECT_EQ(Console(w, c.command, c.args, err), exit_code::kReportedError);
    EXPECT_NE(err.find(kStateLockHeldLine), std::string::npos) << err;
    EXPECT_EQ(w.State(), before);
  }
  // What only reads goes on.
  World w;
  w.HoldLock();
  std::string err;
  EXPECT_EQ(Console(w, QuarantineCommand, {"list"}, err), exit_code::kOk) << err;
}

}  // namespace
}  // namespace sentrel
