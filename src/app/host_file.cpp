#include "app/host_file.h"

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace sentrel {

// The streams the tool writes with give no way to their descriptor, so the file is opened once more:
// the flush pushes the file's data, whichever descriptor wrote it.
bool FlushHostFile(const std::filesystem::path& path) {
#ifdef _WIN32
  const int descriptor = ::_wopen(path.c_str(), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) return false;
  const bool flushed = ::_commit(descriptor) == 0;
  return ::_close(descriptor) == 0 && flushed;
#else
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool flushed = ::fsync(descriptor) == 0;
  return ::close(descriptor) == 0 && flushed;
#endif
}

}  // namespace sentrel
