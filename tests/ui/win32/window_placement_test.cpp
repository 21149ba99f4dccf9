// Centred windows stay inside the work area of their monitor, whatever its place and size.
#include "ui/win32/window_placement.h"

#include <gtest/gtest.h>

namespace sentrel::win32 {
namespace {

// Each row is the work area's left or top plus half the room to spare, clamped to the work area.
// "task bar at the top": 40 + (984 - 480) / 2 = 292. Second monitor: -1920 + (1920 - 800) / 2 =
// -1360 and -200 + (1080 - 600) / 2 = 40. "taller only": x = 100 + (1024 - 400) / 2 = 412, while y
// clamps to the top, 50.
TEST(WindowPlacementTest, CentredWithinTheWorkAreaAndNeverOffIt) {
  struct Case {
    const char* what;
    RECT work;
    int width, height;
    POINT expected;
  };
  const Case cases[] = {
      {"fits: centred", {0, 0, 1280, 984}, 640, 480, {320, 252}},
      {"task bar at the top", {0, 40, 1280, 1024}, 640, 480, {320, 292}},
      {"second monitor left of and above the primary", {-1920, -200, 0, 880}, 800, 600, {-1360, 40}},
      {"wider and taller than a small screen: top left inside", {0, 0, 800, 560}, 1000, 700, {0, 0}},
      {"taller only", {100, 50, 1124, 650}, 400, 900, {412, 50}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const POINT corner = CentredInWorkArea(row.work, row.width, row.height);
    EXPECT_EQ(corner.x, row.expected.x);
    EXPECT_EQ(corner.y, row.expected.y);
  }
}

}  // namespace
}  // namespace sentrel::win32
