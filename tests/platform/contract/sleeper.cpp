// The contract suite's helper program. Without arguments it waits until it is ended,
// for two minutes at most, so that a test that dies leaves nothing running for long.
// With "--touch PATH" it writes an empty file at PATH and ends at once.
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--touch") == 0) {
    HANDLE file = CreateFileA(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(file);
    return 0;
  }
  Sleep(120000);
  return 0;
}
