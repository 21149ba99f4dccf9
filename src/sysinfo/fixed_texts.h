// The texts of the inspection tools that are not in the message table: the program's own
// fixed texts, shown the same in every language. They stay word for word as the program
// has always shown them, spelling included, and all of them are here, so that the
// language work finds every text a language file cannot reach.
#pragma once

#include <string_view>

namespace sentrel::fixed_text {

// Service states and start types, as the service lists show them.
inline constexpr std::string_view kServiceRunning = "Running";
inline constexpr std::string_view kServicePaused = "Paused";
inline constexpr std::string_view kServiceStopped = "Stopped";
inline constexpr std::string_view kServiceStateUnknown = "Unknown";
inline constexpr std::string_view kStartTypeDisabled = "Disabled";
inline constexpr std::string_view kStartTypeManual = "Manual";
inline constexpr std::string_view kStartTypeAutomatic = "Automatic";

// What a service row holds in place of its path when the service cannot be read.
inline constexpr std::string_view kServiceCannotOpen = "Can not open service!";
inline constexpr std::string_view kServiceCannotGetInfo = "Can not get information!";
inline constexpr std::string_view kServiceCannotQuery = "Can not query information!";

// The driver file of a keyboard filter that is in neither place a driver can be.
inline constexpr std::string_view kDriverFileNotFound = "File not found";

// What the process listings show for the system's idle process, which has no file.
inline constexpr std::string_view kSystemIdleProcess = "System Idle Process";

// The rows the inspection lists show in place of their items when they have none, and the
// service lists when the services cannot be listed; the full report counts and writes
// them as items, as the lists show them.
inline constexpr std::string_view kServiceListFailure = "Can not get Service List!";
inline constexpr std::string_view kNoStartupProgram = "No startup program found!";
inline constexpr std::string_view kNoKeyboardFilter = "No Keyboard Filter driver found!";
inline constexpr std::string_view kNoIniLine = "No additional driver found!";

// The head of the report's section of startup values.
inline constexpr std::string_view kStartupSectionHead = "Startup files:";

}  // namespace sentrel::fixed_text
