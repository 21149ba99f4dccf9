// The running processes: listing them (as full paths or file names) and ending every
// instance of a program by its name.
#pragma once

#include "platform/processes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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

// Requests the end of every process whose image is the file at imagePath: its full path (or a
// snapshot field that holds a full path) equals it without regard to case. A program of the same name
// elsewhere (a look-alike csrss.exe in a user's folder, or Windows' own when the look-alike is the
// hit) is another program and keeps running, and so do a process whose path cannot be read, this
// program's own process and the one that started it (the console). Processes that cannot be ended are
// passed over; nothing waits for them to end. Returns how many ends were requested.
int TerminateProcessesOfImage(Processes& processes, std::string_view imagePath);

// The running programs by the full path of their image, for a run that ends the programs of many
// files in turn (a fix): one snapshot, and one look at each process's path, serve every file until a
// program was ended or Refresh is called; ending follows TerminateProcessesOfImage's rules. A process
// is looked at once more right before it is ended, so an id the system gave to another program since
// the snapshot ends nothing.
class RunningImages {
 public:
  explicit RunningImages(Processes& processes) : processes_(processes) {}

  // Whether a process of the image was running when the snapshot was taken.
  bool Runs(std::string_view imagePath);
  // Ends every process of the image; returns how many ends were requested.
  int Terminate(std::string_view imagePath);
  // The next question takes a new snapshot.
  void Refresh() { taken_ = false; }

 private:
  void Take();
  // The path a process runs from as far as the system tells: empty when it cannot be told.
  std::string ImageOf(uint32_t id, const std::string& executable);

  Processes& processes_;
  bool taken_ = false;
  // Lower-cased image path -> ids (never this program's own process or its console).
  std::unordered_multimap<std::string, uint32_t> byImage_;
};

}  // namespace sentrel
