// Ctrl+C at the console, made a request to stop. A long console command (the scan, the
// fix) polls it between two items and ends there, saying where, instead of being ended
// by the system half-way through a file.
#pragma once

namespace sentrel {

// While one lives, the first Ctrl+C (or Ctrl+Break) sets its request and the program
// goes on; a second one ends the program as the system always does, for a person who
// will not wait. The earlier handling comes back when it goes. One at a time.
class ConsoleInterrupt {
 public:
  ConsoleInterrupt();
  ~ConsoleInterrupt();
  ConsoleInterrupt(const ConsoleInterrupt&) = delete;
  ConsoleInterrupt& operator=(const ConsoleInterrupt&) = delete;

  // Whether Ctrl+C was pressed since it was made.
  bool Requested() const;
  // False when the system would not take the handler: Ctrl+C then ends the program.
  bool Installed() const { return installed_; }

 private:
  bool installed_ = false;
};

}  // namespace sentrel
