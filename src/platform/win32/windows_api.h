// <windows.h> for the Win32 platform files. windows.h names many functions through
// macros that pick the ANSI or wide form (CreateFile becomes CreateFileA); a few of
// those names are also method names of the platform interfaces, and the macros would
// rename the methods too. They are undone here, so the platform files spell out the
// ANSI functions by their full names.
#pragma once

#include <windows.h>

#undef CopyFile
#undef CreateFile
#undef DeleteFile
#undef MoveFile
