// Language files applied to the program's windows and message table: at start from the
// saved choice, and the lines that each control and message takes.
#include "lang/language_file.h"

#include "core/message_table.h"
#include "db/scrambler.h"
#include "db/signature_database.h"
#include "engine/app.h"
#include "lang/language_layout.h"
#include "lang/language_source.h"
#include "platform/sim/sim_machine.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/log_optimizer.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/runtime_manager.h"
#include "ui/strict_prompter.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {
namespace {

// The simulated install folder: the signature database is saved here as files.dat, and language
// files go in its Languages subfolder, built by appending "Languages\\" and a file name.
constexpr const char* kProgramFolder = "C:\\Program Files\\Sentrel Pro\\";

// "C<n>" for the n-th control line, "M<index>" for the line of message entry index.
std::vector<std::string> TranslatedLines() {
  std::vector<std::string> lines;
  for (size_t n = 0; n < LanguageControls().size(); ++n) lines.push_back("C" + std::to_string(n));
  // Message lines follow all control lines, and each is named by its message entry index, not by
  // its position: with the 84 controls the layout test checks, the first message line is the 85th
  // line of the file.
  for (int index : LanguageMessageOrder()) lines.push_back("M" + std::to_string(index));
  return lines;
}

std::string Source(const std::vector<std::string>& lines, bool withBegin = true) {
  // The decoy "begin(): is not the line" comes before the real begin line, so a reader that
  // matched only a prefix would start one line too early; with withBegin false only the decoy is
  // left, and the "no begin line" case expects the built-in texts.
  std::string text = "; a header line\r\nbegin(): is not the line\r\n";
  if (withBegin) text += "begin():\r\n";
  // Every line, the last included, ends in CRLF, so the text always ends with a line break.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The whole layout and the extra line after it, so that the last message is read.
std::string CompleteSource() {
  std::vector<std::string> lines = TranslatedLines();
  lines.push_back("end of file");
  return Source(lines);
}

// The caption a file of TranslatedLines gives the control.
std::string LineOf(LanguageWindow window, std::string_view name) {
  // n counts across every window, so "C<n>" is the control's place among all control lines; the
  // fallback text never matches a caption, so a name missing from the layout makes the comparison
  // fail.
  int n = 0;
  for (const LanguageControl& entry : LanguageControls()) {
    if (entry.window == window && entry.name == name) return "C" + std::to_string(n);
    ++n;
  }
  return "not in the layout";
}

Form& Window(ProgramWindows& windows, LanguageWindow window) {
  // LanguageFormsOf is indexed by the LanguageWindow value cast to int, one form per window.
  return *LanguageFormsOf(windows)[static_cast<int>(window)];
}

// A program started up to its windows, with a language folder to fill.
struct Program {
  // By the time this body runs, app_ and windows_ are already built from the members below; the
  // database file is written to the program folder before windows_.Create() is called.
  Program() {
    SignatureDatabase database;
    database.Stream().Assign("Sample database 2024-06-01\r\n[Start]\r\n");
    EXPECT_TRUE(database.Save(machine_.GetFileSystem(), std::string(kProgramFolder) + "files.dat"));
    EXPECT_TRUE(windows_.Create());
  }

  void PutFile(const std::string& name, const std::string& plain) {
    // The folder is created on every call, and its result is ignored, so a second file in the same
    // program still works; the text is stored through Encode, the packed form the reader takes.
    machine_.GetFileSystem().CreateFolder(std::string(kProgramFolder) + "Languages");
    ASSERT_TRUE(machine_.GetFileSystem().WriteFile(std::string(kProgramFolder) + "Languages\\" + name, Encode(plain)));
  }
  void SaveChoice(const std::string& value) {
    // The choice is the "Language" string under kLanguageOptionsKey for the current user;
    // ApplySavedLanguage reads it at start.
    auto key = machine_.GetRegistry().OpenKey(RegistryRoot::CurrentUser, std::string(kLanguageOptionsKey),
                                              KeyOpenMode::CreateIfMissing);
    ASSERT_TRUE(key && key->WriteString("Language", value));
  }
  std::optional<LanguageResult> Apply(const std::string& name) {
    // Bypasses the saved choice and reads the named file from Languages, through
    // app_.languageStream, into every form and the app's message table.
    return ApplyLanguageFile(machine_.GetFileSystem(), std::string(kProgramFolder) + "Languages\\" + name,
                             app_.languageStream, LanguageFormsOf(windows_), app_.Messages());
  }
  std::string Caption(LanguageWindow window, const char* control) {
    return Window(windows_, window).Find(control)->Caption();
  }
  // Returns a reference into the table, so a later Apply changes what a held reference shows.
  const std::string& Message(int index) { return app_.Messages().Get(index); }

  // Members are built in declaration order: the machine needs root_'s path, app_ needs machine_
  // and prompter_, and windows_ needs app_, so this order must stay.
  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  StrictPrompter prompter_;
  App app_{machine_, prompter_};
  ProgramWindows windows_{app_};
};

// Each test gets one started program; tests with several cases build a Program of their own per
// case, so texts applied in one case cannot leak into the next.
class LanguageFileTest : public testing::Test, public Program {};

TEST_F(LanguageFileTest, TheLayoutNamesEveryControlAsTheWindowsCreateIt) {
  const LanguageForms forms = LanguageFormsOf(windows_);
  // -1 per window lets a window's first listed control pass the "greater than" check even at place
  // 0.
  std::vector<int> lastPlace(kLanguageWindowCount, -1);
  for (const LanguageControl& entry : LanguageControls()) {
    const Form& form = *forms[static_cast<int>(entry.window)];
    SCOPED_TRACE(form.DesignName() + "." + entry.name);
    const Control* control = form.Find(entry.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Caption(), entry.caption);
    // Each listed control has a real hint and hides it, so by default it takes exactly one line,
    // its caption; the test of shown hints gives the two-line case.
    EXPECT_NE(control->Hint(), kNoTranslationHint);
    EXPECT_FALSE(control->ShowHint());
    int place = 0;
    // The place is the control's index in the form's creation order, found by address.
    for (const Control& each : form.Controls()) {
      if (&each == control) break;
      ++place;
    }
    // Entries of one window must appear in the layout in the order the form created its controls.
    EXPECT_GT(place, lastPlace[static_cast<int>(entry.window)]) << "out of creation order";
    lastPlace[static_cast<int>(entry.window)] = place;
  }
  EXPECT_EQ(LanguageControls().size(), 84u);
  EXPECT_EQ(LanguageMessageOrder().size(), 179u);
  // 84 control lines plus 179 message lines make the 263 lines of the layout.
  EXPECT_EQ(LanguageLineCount(), 263);
}

TEST_F(LanguageFileTest, TheSavedChoiceDecidesTheTextsAtStart) {
  enum class Seen { kBuiltIn, kTranslated, kTranslatedThenEnd };
  struct Case {
    const char* name;
    std::optional<std::string> value;
    std::optional<std::string> file;  // the source of Languages\\x.vlng
    Seen seen;
    bool fileRead;
  };
  std::vector<std::string> firstTen = TranslatedLines();
  // Keeps C0 to C9 only; Source adds no line after C9.
  firstTen.resize(10);
  const Case cases[] = {
      {"every text", "x.vlng", CompleteSource(), Seen::kTranslated, true},
      {"ends early", "x.vlng", Source(firstTen), Seen::kTranslatedThenEnd, true},
      {"no begin line", "x.vlng", Source(TranslatedLines(), /*withBegin=*/false), Seen::kBuiltIn, true},
      {"Default", "Default", CompleteSource(), Seen::kBuiltIn, false},
      {"no value", std::nullopt, CompleteSource(), Seen::kBuiltIn, false},
      {"missing file", "y.vlng", CompleteSource(), Seen::kBuiltIn, false},
      {"outside the folder", "..\\x.vlng", CompleteSource(), Seen::kBuiltIn, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new program per case, so the registry value, files and applied texts of one case never
    // reach another.
    Program fresh;
    // Every case writes x.vlng, even those whose value names another file or "Default", so only
    // the saved value decides whether it is read.
    fresh.PutFile("x.vlng", *c.file);
    // A file of that name beside the program, where only a value reaching outside the
    // Languages folder would find it.
    ASSERT_TRUE(fresh.machine_.GetFileSystem().WriteFile(std::string(kProgramFolder) + "x.vlng", Encode(*c.file)));
    if (c.value) fresh.SaveChoice(*c.value);
    EXPECT_EQ(ApplySavedLanguage(fresh.app_, fresh.windows_), c.fileRead);
    // Button17 takes the first control line (C0), xpButton2 the last (C83), and N1 is a separator
    // whose built-in caption is "-".
    const std::string first = fresh.Caption(LanguageWindow::kMain, "Button17");
    const std::string separator = fresh.Caption(LanguageWindow::kRuntimeManager, "N1");
    const std::string last = fresh.Caption(LanguageWindow::kLogOptimizer, "xpButton2");
    switch (c.seen) {
      case Seen::kBuiltIn:
        EXPECT_EQ(first, "Close");
        EXPECT_EQ(separator, "-");
        EXPECT_EQ(last, "Cancel");
        EXPECT_EQ(fresh.Message(0), MessageTable::BuiltIn(0));
        // Message 179 is the last message line, so this checks both ends of the message part.
        EXPECT_EQ(fresh.Message(179), MessageTable::BuiltIn(179));
        break;
      case Seen::kTranslated:
        EXPECT_EQ(first, "C0");
        // The separator takes a line like any other control, at its place in the layout.
        EXPECT_EQ(separator, LineOf(LanguageWindow::kRuntimeManager, "N1"));
        EXPECT_EQ(last, "C83");
        for (int index : LanguageMessageOrder()) EXPECT_EQ(fresh.Message(index), "M" + std::to_string(index));
        break;
      case Seen::kTranslatedThenEnd:
        EXPECT_EQ(first, "C0");
        // The tenth line ends the data, so it reads as "_end" like all after it.
        EXPECT_EQ(fresh.Caption(LanguageWindow::kMain, "xpButton4"), "C8");
        EXPECT_EQ(fresh.Caption(LanguageWindow::kMain, "xpButton6"), "_end");
        EXPECT_EQ(separator, "_end");
        EXPECT_EQ(last, "_end");
        for (int index : LanguageMessageOrder()) EXPECT_EQ(fresh.Message(index), "_end");
        break;
    }
    // These three keep their built-in text in every case, the fully translated one included, so
    // none of them is in LanguageMessageOrder.
    for (int index : {169, 180, 198}) EXPECT_EQ(fresh.Message(index), MessageTable::BuiltIn(index));
    // The stream used for reading is left empty whether or not a file was read.
    EXPECT_EQ(fresh.app_.languageStream.Size(), 0u);
  }
}

TEST_F(LanguageFileTest, ReadingTheChoiceNeverCreatesTheKey) {
  // With no value saved, nothing is applied, and the check below shows that the read opened the
  // key without creating it.
  EXPECT_FALSE(ApplySavedLanguage(app_, windows_));
  EXPECT_EQ(machine_.GetRegistry().OpenKey(RegistryRoot::CurrentUser, std::string(kLanguageOptionsKey)), nullptr);
}

TEST_F(LanguageFileTest, TheLastLineIsReadOnlyWhenALineFollowsIt) {
  // exact.vlng ends on the line of message 179; extra.vlng has one more line after it.
  PutFile("exact.vlng", Source(TranslatedLines()));
  PutFile("extra.vlng", CompleteSource());

  std::optional<LanguageResult> exact = Apply("exact.vlng");
  ASSERT_TRUE(exact);
  EXPECT_TRUE(exact->endedEarly);
  EXPECT_EQ(Message(178), "M178");
  EXPECT_EQ(Message(179), "_end");

  // Applied to the same program as the first file, so message 179 goes from "_end" to "M179".
  std::optional<LanguageResult> extra = Apply("extra.vlng");
  ASSERT_TRUE(extra);
  EXPECT_FALSE(extra->endedEarly);
  EXPECT_EQ(extra->linesTaken, 263);
  EXPECT_EQ(Message(179), "M179");
}

// The texts added after the layout was fixed come in an optional section after the
// messages: a file without it (every older file) keeps them English, a section cut short
// keeps English from its first missing text on, never "_end".
TEST_F(LanguageFileTest, TheOptionalSectionReplacesTheLaterTextsWhereAFileHasIt) {
  const std::vector<int> more(LanguageMoreMessageOrder().begin(), LanguageMoreMessageOrder().end());
  // Builds the whole layout, the kLanguageMoreLine marker, then count texts "X<index>" in the
  // optional order, and an extra line at the end.
  auto withMore = [&](size_t count) {
    std::vector<std::string> lines = TranslatedLines();
    lines.push_back(std::string(kLanguageMoreLine));
    for (size_t n = 0; n < count; ++n) lines.push_back("X" + std::to_string(more[n]));
    lines.push_back("end of file");
    return Source(lines);
  };
  const int first = more.front();
  const int last = more.back();
  const struct {
    const char* name;
    std::string source;
    int moreTaken;
    std::string firstText;
    std::string lastText;
  } cases[] = {
      {"an older file", CompleteSource(), 0, MessageTable::BuiltIn(first), MessageTable::BuiltIn(last)},
      {"the whole section", withMore(more.size()), static_cast<int>(more.size()), "X" + std::to_string(first),
       "X" + std::to_string(last)},
      {"a section cut short", withMore(2), 2, "X" + std::to_string(first), MessageTable::BuiltIn(last)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program fresh;
    fresh.PutFile("x.vlng", c.source);
    std::optional<LanguageResult> result = fresh.Apply("x.vlng");
    ASSERT_TRUE(result);
    // The optional section never counts toward linesTaken, which stays at the layout's 263.
    EXPECT_EQ(result->linesTaken, 263);
    EXPECT_FALSE(result->endedEarly);
    EXPECT_EQ(result->moreTaken, c.moreTaken);
    EXPECT_EQ(fresh.Message(179), "M179");
    EXPECT_EQ(fresh.Message(first), c.firstText);
    EXPECT_EQ(fresh.Message(last), c.lastText);
    EXPECT_EQ(fresh.Message(180), MessageTable::BuiltIn(180)) << "the kind words are data";
    // The undo button's caption is compared after the main window is shown, against whatever
    // message 199 then holds.
    fresh.windows_.Main().Show();
    EXPECT_EQ(fresh.Caption(LanguageWindow::kMain, "btnUndoFix"), fresh.Message(199)) << "the undo button's caption";
  }
}

TEST_F(LanguageFileTest, ASecondFileReplacesTheTextsOfTheFirst) {
  std::vector<std::string> second = TranslatedLines();
  for (std::string& line : second) line = "2" + line;
  // The empty line plays the part of the extra line, so message 179 is read as well.
  second.push_back("");
  PutFile("first.vlng", CompleteSource());
  PutFile("second.vlng", Source(second));

  ASSERT_TRUE(Apply("first.vlng"));
  ASSERT_TRUE(Apply("second.vlng"));
  // Every text comes from the second file alone; nothing of the first is left.
  EXPECT_EQ(Caption(LanguageWindow::kMain, "Button17"), "2C0");
  EXPECT_EQ(Caption(LanguageWindow::kLogOptimizer, "xpButton2"), "2C83");
  EXPECT_EQ(Message(0), "2M0");
  EXPECT_EQ(Message(179), "2M179");
}

TEST_F(LanguageFileTest, ControlsTheProgramKeepsOutOrLeftEmptyTakeNoLine) {
  struct Case {
    const char* name;
    // Changes Button17 in the program's own form before the file is applied.
    void (*prepare)(Control& button17);
    std::string button17;
  };
  const Case cases[] = {
      {"caption", [](Control&) {}, "C0"},
      {"empty caption", [](Control& c) { c.SetCaption(""); }, ""},
      {"hint -1", [](Control& c) { c.KeepOutOfLanguageFiles(); }, "Close"},
      {"hint shown", [](Control& c) { c.SetShowHint(true); }, "C0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program fresh;
    fresh.PutFile("x.vlng", CompleteSource());
    Control& button17 = *Window(fresh.windows_, LanguageWindow::kMain).Find("Button17");
    c.prepare(button17);
    ASSERT_TRUE(fresh.Apply("x.vlng"));
    EXPECT_EQ(button17.Caption(), c.button17);
    // Any result other than "C0" means Button17 took no line, so every later control moves up by
    // one.
    const bool shifted = c.button17 != "C0";
    const bool hintTaken = button17.ShowHint();
    if (hintTaken) {
      EXPECT_EQ(button17.Hint(), "C1");
    }
    // Every later line moves up or down by the lines this control did not or did take.
    const int next = shifted ? 0 : (hintTaken ? 2 : 1);
    EXPECT_EQ(fresh.Caption(LanguageWindow::kMain, "Button18"), "C" + std::to_string(next));
  }
}

TEST_F(LanguageFileTest, CaptionsAreTakenAsWritten) {
  std::vector<std::string> lines = TranslatedLines();
  // The twelfth line is Label1's caption, going by the check below; it carries leading and
  // trailing blanks, "&&" and a byte above 127.
  lines[11] = "  W\xfcrmer && Viren:  ";
  // The extra line after the last message.
  lines.push_back("");
  PutFile("x.vlng", Source(lines));
  ASSERT_TRUE(Apply("x.vlng"));
  EXPECT_EQ(Caption(LanguageWindow::kMain, "Label1"), "  W\xfcrmer && Viren:  ");
}

TEST_F(LanguageFileTest, TheEnglishTemplateKeepsEveryText) {
  // The template is packed with PackLanguageSource rather than Encode, so the plain source's own
  // line ends are normalized first.
  ASSERT_TRUE(machine_.GetFileSystem().CreateFolder(std::string(kProgramFolder) + "Languages"));
  ASSERT_TRUE(machine_.GetFileSystem().WriteFile(std::string(kProgramFolder) + "Languages\\English.vlng",
                                                 PackLanguageSource(LanguageTemplate())));
  std::optional<LanguageResult> result = Apply("English.vlng");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->linesTaken, 263);
  EXPECT_FALSE(result->endedEarly);
  EXPECT_EQ(result->moreTaken, static_cast<int>(LanguageMoreMessageOrder().size()));
  for (const LanguageControl& entry : LanguageControls()) EXPECT_EQ(Caption(entry.window, entry.name), entry.caption);
  // Every index of the table, not only those in the layout, must keep its built-in text.
  for (int index = 0; index < MessageTable::kCount; ++index) EXPECT_EQ(Message(index), MessageTable::BuiltIn(index));
}

}  // namespace
}  // namespace sentrel
