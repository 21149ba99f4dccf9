// The programs a scheduled task starts, read from its task file (the XML files under the
// system folder's Tasks folder): each Exec action's Command and Arguments. Any user who may
// create a task can write such a file, so it is read as hostile: bounded in size, any text
// encoding the file claims by its byte order mark, and an error rather than a guess for a
// file that is not a task.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

// A larger file is not read: no task file of the system comes near it.
inline constexpr size_t kMaxTaskFileBytes = 1 << 20;
// Actions read from one file at most; the Task Scheduler allows 32.
inline constexpr size_t kMaxTaskActions = 32;

struct TaskAction {
  std::string command;    // as stored, entities decoded, in code page 1252
  std::string arguments;  // empty when the action has none
};

// The Exec actions of the file's bytes (UTF-16 with its byte order mark, UTF-8, or plain
// 8-bit text); nothing for a file that is too large or holds no <Task> element.
std::optional<std::vector<TaskAction>> ParseTaskFile(std::string_view bytes);

}  // namespace sentrel
