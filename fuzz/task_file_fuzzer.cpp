// Fuzzes the task files of the Task Scheduler, which any user who may create a task can
// write: the reader stays within its bounds, and what it gives is each action's command and
// arguments, never more actions than a task holds.
#include "sysinfo/task_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto actions = sentrel::ParseTaskFile(bytes);
  if (!actions) return 0;
  if (actions->size() > sentrel::kMaxTaskActions) __builtin_trap();
  for (const sentrel::TaskAction& action : *actions) {
    // Decoding never makes a text longer than the file it came from. (A command left open may
    // run through the arguments' element, so the two together may be longer.)
    if (action.command.size() > size || action.arguments.size() > size) __builtin_trap();
  }
  return 0;
}
