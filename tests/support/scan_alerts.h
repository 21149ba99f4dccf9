// An alert as the quick scan leaves it, for the tests of what works on the scan's results
// (the fix and the quarantine): items with a line get one, checked as given, and a file the digest
// of what is at its path when it is added.
#pragma once

#include "paths/file_info.h"
#include "scan/alert_list.h"
#include "scan/scan_context.h"
#include "scan/scan_view.h"

#include <gtest/gtest.h>
#include <string>

namespace sentrel::test_support {

inline void AddScannedAlert(ScanContext& app, ScanView& view, const std::string& path, const std::string& name,
                            AlertKind kind = AlertKind::kFile, bool checked = true, const std::string& digest = "") {
  const bool hasLine = kind == AlertKind::kFile || kind == AlertKind::kFolder;
  const int line = hasLine ? view.AlertLineCount() : -1;
  // A file's digest is the one the scan takes of it as it is now, unless the test names another.
  const bool file = kind == AlertKind::kFile || kind == AlertKind::kFileInFolder;
  const std::string seen = digest.empty() && file ? FileDigestText(app.GetPlatform().GetFileSystem(), path) : digest;
  ASSERT_TRUE(app.alerts.Add({.path = path, .name = name, .kind = kind, .lineIndex = line, .digest = seen}));
  if (hasLine) view.AddAlertLine("Infected with " + DisplayName(name), checked, true);
}

}  // namespace sentrel::test_support
