// The exit codes of the console tools, one vocabulary for both, so that a script reads
// every code the same way whichever command it ran.
//
//   sentrel-cli   0 clean, or done     1 found            2 error (wrong arguments too)
//                 3 found, and not all of it fixed          130 stopped by Ctrl+C
//   sentrel-db    0 done               1 failure (a file it cannot read or write, a
//                                        lint problem)      2 wrong arguments
//
// A console tool whose standard output cannot be written (a full disk, a closed pipe)
// exits with its error code, never with a code that tells a result.
#pragma once

namespace sentrel::exit_code {

// Both tools.
inline constexpr int kOk = 0;
inline constexpr int kUsage = 2;

// sentrel-cli.
inline constexpr int kClean = 0;
inline constexpr int kFound = 1;
inline constexpr int kError = 2;
// Found, and a remedy asked for did not finish: a file that could not be stored in the
// quarantine, or something the fix was to remove and did not.
inline constexpr int kIncomplete = 3;
// Stopped by Ctrl+C before the end: neither clean nor found, as the machine was not looked
// at whole; the code a shell gives a command that Ctrl+C ended.
inline constexpr int kInterrupted = 130;

// sentrel-db.
inline constexpr int kFailure = 1;

// What a command handler returns for an error it has already reported that is not about
// its arguments (a file it cannot read): the tool exits with kError's code without
// writing the usage line, which kUsage's code (the same number) would bring.
inline constexpr int kReportedError = -2;

}  // namespace sentrel::exit_code
