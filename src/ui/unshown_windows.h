// Two windows the program makes and never shows: the drive choice of a full scan and the
// language choice. They exist because a language file carries lines for their buttons
// and labels; reading those lines keeps every later line of the file in its place.
#pragma once

#include "ui/form.h"

namespace sentrel {

// The drive choice of a full scan.
class TFormDrives : public Form {
 public:
  TFormDrives();
};

// The choice among the language files.
class TFormLanguage : public Form {
 public:
  TFormLanguage();
};

}  // namespace sentrel
