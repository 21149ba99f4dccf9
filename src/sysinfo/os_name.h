// The descriptive name of the Windows version the program runs on. The start refusal
// tests it and the report log writes it in its header.
#pragma once

#include "platform/system_info.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace sentrel {

// The name for a version record and the native processor architecture; empty for a
// system the table does not know.
std::string OsNameOf(const OsVersionRecord& record, uint16_t nativeArchitecture);

// The name of the running system; empty when its version cannot be told.
std::string OsName(SystemInfo& system);

// Windows 95, 98, Millennium and 2000, which the program does not start on.
bool IsRefusedOsName(std::string_view osName);

}  // namespace sentrel
