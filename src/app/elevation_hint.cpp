/*
 * Prints the hint only when the file system or the services layer recorded a refused access.
 */
#include "app/elevation_hint.h"

namespace sentrel {

bool HintElevation(Platform& platform, std::ostream& err) {
  if (!platform.GetFileSystem().AccessWasDenied() && !platform.GetServices().AccessWasDenied()) return false;
  err << "sentrel-cli: access was denied: run from an elevated console (Run as administrator)\n";
  return true;
}

}  // namespace sentrel
