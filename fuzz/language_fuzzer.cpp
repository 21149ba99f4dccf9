// Fuzzes what the program does with a language file: decoding it, the search for its
// "begin():" line, and the lines it gives the windows' controls and the message table;
// and what the maintainer's check makes of the same text as a source.
//
// The first byte chooses how the rest is taken. Bit 0 set: as the decoded text, so the
// fuzzer reaches the line reader directly; clear: as the file's bytes as they lie in the
// Languages folder.
#include "core/message_table.h"
#include "core/scripted_prompter.h"
#include "db/memory_stream.h"
#include "db/scrambler.h"
#include "db/signature_database.h"
#include "engine/app.h"
#include "lang/language_file.h"
#include "lang/language_layout.h"
#include "lang/language_source.h"
#include "platform/sim/sim_machine.h"
#include "ui/form.h"
#include "ui/program_windows.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The program's windows, made once; each input starts from the built-in texts.
struct FuzzProgram {
  FuzzProgram() {
    sentrel::SignatureDatabase database;
    database.Stream().Assign("01.05.2024\r\n[Start]\r\n");
    database.Save(machine.GetFileSystem(), machine.GetFileSystem().ProgramFolder() + "files.dat");
    if (!windows.Create()) std::abort();
    forms = sentrel::LanguageFormsOf(windows);
  }
  void Reset() {
    for (const sentrel::LanguageControl& control : sentrel::LanguageControls()) {
      forms[static_cast<int>(control.window)]->Find(control.name)->SetCaption(control.caption);
    }
    app.Messages() = sentrel::MessageTable();
  }

  sentrel::sim::ScratchRoot root;
  sentrel::sim::SimMachine machine{root.Path()};
  sentrel::ScriptedPrompter prompter;
  sentrel::App app{machine, prompter};
  sentrel::ProgramWindows windows{app};
  sentrel::LanguageForms forms{};
};

FuzzProgram& Program() {
  static FuzzProgram program;
  return program;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool decoded = (data[0] & 1) != 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string text = decoded ? bytes : sentrel::Decode(bytes);

  FuzzProgram& program = Program();
  program.Reset();
  sentrel::MemoryStream& stream = program.app.languageStream;
  stream.Assign(text);
  const sentrel::LanguageResult result = sentrel::ApplyLanguageStream(stream, program.forms, program.app.Messages());
  if (result.linesTaken > sentrel::LanguageLineCount()) std::abort();
  if (result.moreTaken > static_cast<int>(sentrel::LanguageMoreMessageOrder().size())) std::abort();
  // A file never reaches the entries that keep their built-in texts.
  for (int index : {169, 180, 182, 190, 198}) {
    if (program.app.Messages().Get(index) != sentrel::MessageTable::BuiltIn(index)) std::abort();
  }

  const sentrel::LanguageSourceCheck check = sentrel::CheckLanguageSource(text);
  if (check.lines.size() >
      static_cast<size_t>(sentrel::LanguageLineCount()) + sentrel::LanguageMoreMessageOrder().size()) {
    std::abort();
  }
  // The console's check of a file reads every input to an answer, never past its end.
  const std::optional<sentrel::LanguageSourceProblem> problem = sentrel::CheckLanguageFileAsRead(text);
  if (problem && problem->message.empty()) std::abort();
  // A source the check passes reads back line for line as the texts it names.
  if (check.problems.empty() && !check.lines.empty()) {
    const std::string packed = sentrel::PackLanguageSource(text);
    if (sentrel::UnpackLanguageFile(packed) != sentrel::NormalizeLanguageSource(text)) std::abort();
  }
  return 0;
}
