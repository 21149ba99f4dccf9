// The running programs as the main window's task list and the console's "processes"
// listing show them, and the process section of the full report: one function lists them
// for both, so the window, the console and the report cannot come to list different things.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sentrel {

class ScanContext;

struct RunningProgram {
  uint32_t id = 0;
  std::string path;  // full path, or what stands for it (the idle process's fixed text, a bare name)
};

enum class ProgramSelection {
  // Every process, in the order the system lists them.
  kEveryProcess,
  // Only the programs whose file is there, which End Task can end and delete.
  kProgramsWithFile,
};

std::vector<RunningProgram> ListRunningPrograms(Platform& platform, ProgramSelection selection);

// While a report is written: the process section, a heading with the count, one line per
// program and an empty line; onProgram is told each program as it is written. Nothing
// otherwise.
void WriteProcessSection(ScanContext& app, const std::vector<RunningProgram>& programs,
                         const std::function<void(const std::string& path)>& onProgram);

}  // namespace sentrel
