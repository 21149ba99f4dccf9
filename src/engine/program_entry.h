// The first steps of every start of the program, before any window exists, and the
// upgrade handoff: the downloaded "senxt.exe" copies itself over "sentrel.exe", starts
// it and ends, so that the new version replaces the old one.
#pragma once

#include "platform/platform.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sentrel {

inline constexpr std::string_view kProgramFileName = "sentrel.exe";
inline constexpr std::string_view kUpgradeFileName = "senxt.exe";
inline constexpr std::string_view kHandoffLogFileName = "senxt.log";

enum class StartKind { kNormal, kUpgradeHandoff };

// Makes the program folder the current folder and tells the two starts apart by the
// executable's own name. A normal start removes a left-over upgrade file.
StartKind BeginStart(FileSystem& files);

// The running program's executable file, written elsewhere.
class OwnImage {
 public:
  explicit OwnImage(FileSystem& files) : files_(files) {}

  bool CopyTo(const std::string& path);

 private:
  FileSystem& files_;
  std::optional<std::string> bytes_;
  bool backedUp_ = false;
};

struct HandoffTiming {
  int attempts = 300;
  int pauseMs = 100;
};

using Sleeper = std::function<void(int milliseconds)>;

// The whole upgrade handoff; answers the exit code.
int RunUpgradeHandoff(Platform& platform, const Sleeper& sleep, HandoffTiming timing = {});

}  // namespace sentrel
