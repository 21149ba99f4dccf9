// The captions that windows take from the message table rather than from a language file's own
// caption lines (the lists' column heads, the Runtime & Process Manager's tabs, the report
// manager): set again once a language file has replaced the table's texts, since the windows
// were made before.
#pragma once

namespace sentrel {

class App;
class ProgramWindows;

void ApplyMessageCaptions(App& app, ProgramWindows& windows);

}  // namespace sentrel
