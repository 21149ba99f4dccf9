// The running processes: listing them (as full paths or file names) and ending every
// instance of a program by its name.
#pragma once

#include "platform/processes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

struct ProcessEntry {
  std::string text;  // full path, file name, or the idle process's fixed text
  uint32_t id = 0;
};

// Unsorted, in the order the system lists the processes; a program may appear more than once.
using ProcessList = std::vector<ProcessEntry>;

// Appends one entry per running process. With fullPaths the text is the executable's
// full path: the snapshot's field when the process cannot be opened, empty when it was
// opened but its path could not be read. Without fullPaths it is the file name only.
// Nothing is appended, and false returned, when no snapshot can be taken.
bool ListRunningProcesses(Processes& processes, ProcessList& list, bool fullPaths);

// Requests the end of every process whose executable field, or its file name part,
// equals name with ASCII letters compared without regard to case. Processes that
// cannot be ended are passed over; nothing waits for them to end.
void TerminateProcessByName(Processes& processes, std::string_view name);

}  // namespace sentrel
