// The running programs as the main window's task list and the console's "processes"
// listing show them: one function lists them for both, so the window and the console
// cannot come to list different things.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sentrel {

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

}  // namespace sentrel
