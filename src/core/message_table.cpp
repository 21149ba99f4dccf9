/*
 * Keeps one text per message index, in code page 1252, in a fixed array of kCount strings. A new
 * table copies every entry from the built-in texts. A language's texts then go in one index at a
 * time through Replace, which refuses indexes outside the table and those listed in kFixedEntries,
 * so the listed entries keep their built-in text for the table's life. Get and BuiltIn share one
 * range check and answer an index outside the table with a shared empty string rather than
 * failing. The built-in array is made once and shared by every table.
 */
#include "core/message_table.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

namespace sentrel {
namespace {

// Code page 1252 bytes. Leading and trailing blanks, colons and opening parentheses
// belong to the texts: callers join entries with file names and numbers as they are.
constexpr std::string_view kBuiltInTexts[MessageTable::kCount] = {
    /*   0 */ "Sending log...",
    /*   1 */ "Cannot send log file!",
    /*   2 */ "Error",
    /*   3 */ "Log error...",
    /*   4 */ "Detail report: (",
    /*   5 */ ": Infected file (",
    /*   6 */ ": Cannot open file (",
    /*   7 */ ": Scanning, please wait...",
    /*   8 */ "Scanning...",
    /*   9 */ "Initialize some settings, please wait...",
    /*  10 */ "Initialize error...",
    /*  11 */ "Infected with ",
    /*  12 */ ": Infected directory ",
    /*  13 */ "You have some viruses in your computer.",
    /*  14 */ "Please Scan your computer with Sentrel Pro to remove discovered viruses.",
    /*  15 */ "Virus list:",
    /*  16 */ "Checking ",
    /*  17 */ " Dangerous files have been found on your computer.",
    /*  18 */ "Click on \"Fix\" button to fix selected tasks.",
    /*  19 */ "You have ",
    /*  20 */ " dangerous viruses & worms in your computer by quick report.",
    /*  21 */ "Alert",
    /*  22 */ "Click on \"Fix\" button to fix selected tasks by quick report!",
    /*  23 */ "Information",
    /*  24 */ ": Your computer is clean!",
    /*  25 */ "Your computer is clean...",
    /*  26 */ "Your computer is clean from this kind of viruses!",
    /*  27 */ "Do you wish to send us your log file for analyze and statistics?",
    /*  28 */ "Question",
    /*  29 */ "Scan process aborted.",
    /*  30 */ "Scan process finished.",
    /*  31 */ "Cleaning please wait...",
    /*  32 */ "Cleaning ",
    /*  33 */ ": Cleaning ",
    /*  34 */ "Cleaning...",
    /*  35 */ "Clean...[%f sec]",
    /*  36 */ ": File cleaned ",
    /*  37 */ ": Cannot clean file.",
    /*  38 */ "Cannot clean file ",
    /*  39 */ " please try to delete this file manually.",
    /*  40 */ ": Directory removed ",
    /*  41 */ "Clean...",
    /*  42 */ ": Cannot remove directory ",
    /*  43 */ " Cleaning process finished!",
    /*  44 */ " alerts have been cleaned!",
    /*  45 */ "Do you wish to send us your log file for further analyze and statistics?",
    /*  46 */ ": Cleaning process aborted!",
    /*  47 */ "If you wish Click on \"Quick Scan\" button to start scan again.",
    /*  48 */ "Fix process aborted.",
    /*  49 */ "Fix process finished.",
    /*  50 */ "Adding alerts to Quarantine, please wait...",
    /*  51 */ "Add in Quarantine ",
    /*  52 */ ": Add in Quarantine ",
    /*  53 */ ": File added ",
    /*  54 */ ": Cannot add file, it might be already in quarantine ",
    /*  55 */ " Current process finished!",
    /*  56 */ " To Fix tasks click on Fix button!",
    /*  57 */ " alerts have been added to quarantine!",
    /*  58 */ "Process finished.",
    /*  59 */ "Would you like to scan your computer for Viruses, Malwares, Worms, Spyware & Adware?",
    /*  60 */ "Do you wish to fix selected alerts?",
    /*  61 */ "Sentrel Pro v4 only supports Microsoft Windows XP, Vista and Win7 platform.",
    /*  62 */ "Last Update: ",
    /*  63 */ "Your version is already upgraded!",
    /*  64 */ "Successfully upgraded!",
    /*  65 */ "Do you want to terminate selected processes?",
    /*  66 */ "Cannot delete process ",
    /*  67 */ "Do you want to delete selected values?",
    /*  68 */ "Cannot delete value ",
    /*  69 */ "Key value ",
    /*  70 */ " does not exists!",
    /*  71 */ "Selected values successfully deleted!",
    /*  72 */ "Active processes (",
    /*  73 */ "Running processes: (",
    /*  74 */ "Scan your computer for viruses.",
    /*  75 */ "",
    /*  76 */ "Update virus database via internet.",
    /*  77 */ "Manage active processes.",
    /*  78 */ "Manage Windows startup files.",
    /*  79 */ "Build full report log file.",
    /*  80 */ "Exit program.",
    /*  81 */ "About Sentrel Pro.",
    /*  82 */ "Scan your computer for viruses.",
    /*  83 */ "Abort scanning.",
    /*  84 */ "Fix alerts.",
    /*  85 */ "Back to main window.",
    /*  86 */ "Terminate selected tasks.",
    /*  87 */ "Refresh task list.",
    /*  88 */ "Delete selected startup values.",
    /*  89 */ "Refresh Windows startup list.",
    /*  90 */ "Database updated, database date: ",
    /*  91 */ "Database updated last update date is ",
    /*  92 */ "Finished ",
    /*  93 */ " bytes.",
    /*  94 */ "Cannot update database...",
    /*  95 */ "Cannot update database, check your internet connection or retry later!",
    /*  96 */ "Report bug.",
    /*  97 */ "Report virus.",
    /*  98 */ " dangerous files in your computer, click \"Fix\" button to fix this tasks!",
    /*  99 */ " Scan process abort.",
    /* 100 */ "Your program version is out of date, do you want to upgrade it?",
    /* 101 */ "Your version is ",
    /* 102 */ "New version is ",
    /* 103 */ "Cannot upgrade database until Sentrel Pro is not upgraded to latest version!",
    /* 104 */ "Your database is out of date, do you wan\x92\x92t to upgrade it?",
    /* 105 */ "Download database updating ",
    /* 106 */ "Updating database...",
    /* 107 */ "Downloading ",
    /* 108 */ "Do you want to add selected alerts in Quarantine?",
    /* 109 */ "Quarantine",
    /* 110 */ "Add alerts to quarantine.",
    /* 111 */ "Can not get Service List!",
    /* 112 */ "Running",
    /* 113 */ "Stopped",
    /* 114 */ "Details!",
    /* 115 */ "Refresh Services list!",
    /* 116 */ "Restart service list!",
    /* 117 */ "Stop selected service!",
    /* 118 */ "Start selected service!",
    /* 119 */ "Upgrade your version to ",
    /* 120 */ "Manage services.",
    /* 121 */ "File has been sent!",
    /* 122 */ "Complete",
    /* 123 */ "Log file successfully sent, Thank you!",
    /* 124 */ "Log sent...",
    /* 125 */ "Cannot send log file!",
    /* 126 */ "Log error...",
    /* 127 */ "Select language.",
    /* 128 */ "Would you like to scan all files on your computer for complete cleaning (This might take few minutes).",
    /* 129 */ "Note:",
    /* 130 */ "",
    /* 131 */ "Notes:",
    /* 132 */
    "1. If some viruses has not been cleaned please try to delete those files manually or restart your computer in "
    "Safe Mode then Scan again.",
    /* 133 */ "",
    /* 134 */ "Important note:",
    /* 135 */ "Before scanning please close Internet Explorer/Internet Browsers and all Active Applications.",
    /* 136 */ "Note:",
    /* 137 */ "To Clean reported tasks please click on Fix Button",
    /* 138 */ "Suspicious file ",
    /* 139 */ " (File not readable)",
    /* 140 */ ": Suspicious file (",
    /* 141 */
    "This file can be dangerous for your computer because it is in memory And it is not readable and it might have "
    "unknown random filename.",
    /* 142 */ "Do you want to abort full scan process?",
    /* 143 */ "If aborting without full scan process your computer might not be cleaned 100%!",
    /* 144 */ "Sentrel Pro Scan alert",
    /* 145 */ "Do you want to clean active virus alerts?",
    /* 146 */ "Scan drives ",
    /* 147 */
    "Some dangerous files has been found on your computer. For safely reasons please click on <Scan> button for full "
    "scan process of all drives And files in you computer. Note: This might take couple of minutes.",
    /* 148 */ "Finished...",
    /* 149 */ "Sentrel Pro is upgraded!",
    /* 150 */ "Finished",
    /* 151 */ "Do you want to abort current process?",
    /* 152 */ "Do you want to restore selected tasks?",
    /* 153 */ "Restoring...",
    /* 154 */ "Restoring ",
    /* 155 */ "File restored...",
    /* 156 */ "Cannot restore file!",
    /* 157 */ "Selected tasks have been restored!",
    /* 158 */ "Do you want to clear quarantine?",
    /* 159 */ "Quarantine cleared!",
    /* 160 */ "Do you want to delete selected tasks?",
    /* 161 */ "Deleting",
    /* 162 */ "Deleting ",
    /* 163 */ "Task removed!",
    /* 164 */ "Cannot remove task!",
    /* 165 */ "Selected tasks have been removed!",
    /* 166 */ "File added to Quarantine, you can safely delete it!",
    /* 167 */ "Cannot add file to Quarantine!",
    /* 168 */ "File already exists in Quarantine!",
    /* 169 */ "",
    /* 170 */ "Do you want to build full report?",
    /* 171 */ "Abort log",
    /* 172 */ " full information log file.",
    /* 173 */ "Generated at: ",
    /* 174 */ " on ",
    /* 175 */ "Error writing log file!",
    /* 176 */ "Log process aborted!",
    /* 177 */ "Full report log",
    /* 178 */ "Welcome",
    /* 179 */ "Build log about",
    /* 180 */ "Startup ",
    /* 181 */ "Service ",
    /* 182 */ "Proc ",
    /* 183 */ "Startup folder: (",
    /* 184 */ "Startup name: ",
    /* 185 */ "Command: ",
    /* 186 */ "Win.ini Startup: (",
    /* 187 */ "Path: ",
    /* 188 */ "Win.ini Startup: (",
    /* 189 */ "Keyboard drivers: (",
    /* 190 */ "Win.ini Startup: (",
    /* 191 */ "Name: ",
    /* 192 */ " (No file)",
    /* 193 */ "Services: (",
    /* 194 */ "Service Name: ",
    /* 195 */ "Win.ini Startup: (",
    /* 196 */ "Name: ",
    /* 197 */ " (No file)",
    /* 198 */ "Services: (",
    /* 199 */ "Undo last fix",
    /* 200 */ "Do you wish to put back what the last fix removed?",
    /* 201 */ "There is no fix to undo.",
    /* 202 */ "The last fix has been undone already.",
    /* 203 */ "The journal of the last fix cannot be read: ",
    /* 204 */ " of the fix's items have been put back.",
    /* 205 */ "The journal of the last fix cannot be written; nothing was put back.",
    /* 206 */ "Report Manager",
    /* 207 */ "ID",
    /* 208 */ "FileName",
    /* 209 */ "File Size",
    /* 210 */ "Key",
    /* 211 */ "Since report",
    /* 212 */ "Refresh",
    /* 213 */ "Delete selected",
    /* 214 */ "Save full report log",
    /* 215 */ "Delete files",
    /* 216 */ "Terminate proceses",
    /* 217 */ "Delete proceses",
    /* 218 */ "Delete values",
    /* 219 */ "Terminate service",
    /* 220 */ "Delete file",
    /* 221 */ "New",
    /* 222 */ "Rows marked New, in green, were not there at the last full report.",
    /* 223 */ "Question",
    /* 224 */ "Error",
    /* 225 */ "Error.",
    /* 226 */ "Do you want to delete selected items?",
    /* 227 */ "Do you want to delete selected proceses?",
    /* 228 */ "Do you want to delete selected files?",
    /* 229 */ "Do you want to delete selected file?",
    /* 230 */ "Cannot delete file ",
    /* 231 */ ".",
    /* 232 */ "The report written before is kept as it was.",
    /* 233 */
    "Another Sentrel Pro window or console is changing the quarantine, the undo journal or the database now. Nothing "
    "was done; try again when it has finished.",
    /* 234 */
    "Nothing was changed: the undo journal beside the program cannot be written, and nothing is removed without a copy "
    "in it. Run the program as administrator.",
    /* 235 */
    "Files left where they are because they changed since the scan (another content, or a junction or link on the "
    "way); scan again. The log names them: ",
    /* 236 */
    "Files left where they are because no copy of them could be kept (in the quarantine or the undo journal), and "
    "nothing goes without one. The log names them: ",
    /* 237 */ "Entry: ",
    /* 238 */ " It did not end; what it removed before it stopped is put back.",
};

// Language files carry no line for 169 (which has no text), nor for the kind words of the
// detail part (180 to 182), which the snapshot and its comparison read back as data, nor for
// the unused duplicates of the report's labels; those keep their built-in texts for the
// whole run. The texts added later (the report's labels, the undo's, the report manager's)
// come in the files' optional section.
constexpr int kFixedEntries[] = {static_cast<int>(MessageId::kUnused169),
                                 static_cast<int>(MessageId::kStartupKind),
                                 static_cast<int>(MessageId::kServiceKind),
                                 static_cast<int>(MessageId::kProcessKind),
                                 static_cast<int>(MessageId::kUnusedWinIniHeading),
                                 static_cast<int>(MessageId::kUnusedWinIniHeading2),
                                 static_cast<int>(MessageId::kUnusedName),
                                 static_cast<int>(MessageId::kUnusedNoFile),
                                 static_cast<int>(MessageId::kUnusedServicesHeading)};

// The one range check behind Get, BuiltIn and IsReplaceable. Indexes 0 up to kCount - 1 pass, so
// -1 and kCount itself are outside the table and never reach an array.
bool InTable(int index) { return index >= 0 && index < MessageTable::kCount; }

// A function-local static, so the reference that Get and BuiltIn return for an index outside the
// table stays valid after the call returns. A string local to the call would leave that reference
// dangling.
const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace

// Each entry starts as a copy of its built-in text, so an entry that a language never replaces,
// the fixed ones included, still has a text. A new table starts from the built-in texts whatever
// earlier tables were given, as the copies come from BuiltIn's shared array and not from another
// table.
MessageTable::MessageTable() {
  for (int i = 0; i < kCount; ++i) texts_[i] = BuiltIn(i);
}

// Returns a reference into the table itself. It stays valid as long as the table, and a caller
// holding it sees the new text once Replace changes that index. An index outside the table gives
// the shared empty string, the same answer as an entry whose text is empty, so Get alone cannot
// tell the two apart.
const std::string& MessageTable::Get(int index) const { return InTable(index) ? texts_[index] : EmptyText(); }

// The text is taken by value and moved into its entry. Replacing an index twice leaves the second
// text, and an empty text is accepted like any other.
bool MessageTable::Replace(int index, std::string text) {
  // A refused index leaves its entry as it was. The false result is the only sign, so a caller
  // that does not check it keeps the entry's earlier text there.
  if (!IsReplaceable(index)) return false;
  texts_[index] = std::move(text);
  return true;
}

// Reads no table state, so its answer is the same for every table. InTable runs first, and the &&
// stops there for an index outside the table. Otherwise the index is looked for among the nine
// entries of kFixedEntries, and finding it means false.
bool MessageTable::IsReplaceable(int index) {
  return InTable(index) &&
         std::find(std::begin(kFixedEntries), std::end(kFixedEntries), index) == std::end(kFixedEntries);
}

// These texts never change. Replace on any table writes only that table's own entries, so
// BuiltIn(i) still gives the text the constructor copied. C++ runs the static's initialization
// once, even when first calls come from several threads.
const std::string& MessageTable::BuiltIn(int index) {
  // Built on first use rather than at static initialization, so a table made by
  // another static object's constructor still finds the texts.
  static const std::array<std::string, kCount> texts = [] {
    std::array<std::string, kCount> built;
    // Each string is built from the view's pointer and length, so every byte of the literal is
    // kept as written. A slot of kBuiltInTexts with no initializer is an empty view and gives an
    // empty string.
    for (int i = 0; i < kCount; ++i) built[i] = std::string(kBuiltInTexts[i]);
    return built;
  }();
  // An index outside the table gets the same shared empty string as in Get, never an element
  // outside texts.
  return InTable(index) ? texts[index] : EmptyText();
}

}  // namespace sentrel
