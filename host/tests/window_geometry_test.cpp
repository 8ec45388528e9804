/*
 * Checks how a saved window geometry is fitted to the monitors present and how it is kept in a
 * file. The two halves are tested apart: fitting works on values from a table, and the file test
 * stores a position without regard to any monitor.
 */
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_dir.h"
#include "window/geometry_file.h"
#include "window/window_geometry.h"

using kivora::restored_geometry;
using kivora::WindowGeometry;
using kivora::WindowRect;

namespace {

constexpr int kMinWidth = 1024;
constexpr int kMinHeight = 650;

// The monitors stand side by side: the right one begins at x 1920, where the left one ends, and is
// less tall.
const WindowRect kLeft{0, 0, 1920, 1080};
const WindowRect kRight{1920, 0, 1280, 1024};

struct ClampCase {
  const char* name;
  WindowGeometry saved;
  std::vector<WindowRect> monitors;
  std::optional<WindowGeometry> expected;
};

// A window past an edge is moved just far enough: 1920 - 1024 gives x 896, and 1080 - 650 gives y
// 430. The window across both monitors covers 220 columns of the left and 880 of the right, so it
// goes right, to x 1920. On an 800 by 600 monitor the minimum size wins over fitting.
const ClampCase kClampCases[] = {
    {"inside a monitor it stays as it was", {{100, 50, 1200, 800}, false}, {kLeft}, WindowGeometry{{100, 50, 1200, 800}, false}},
    {"the maximised state comes back", {{100, 50, 1200, 800}, true}, {kLeft}, WindowGeometry{{100, 50, 1200, 800}, true}},
    {"hanging past the right and bottom edges it moves in", {{1500, 700, 1024, 650}, false}, {kLeft},
     WindowGeometry{{896, 430, 1024, 650}, false}},
    {"above and left of the monitor it moves in", {{-200, -30, 1100, 700}, false}, {kLeft},
     WindowGeometry{{0, 0, 1100, 700}, false}},
    {"larger than its monitor it shrinks to the monitor", {{1900, 0, 2000, 1400}, false}, {kLeft, kRight},
     WindowGeometry{{1920, 0, 1280, 1024}, false}},
    {"on a monitor smaller than the minimum it keeps the minimum", {{0, 0, 1024, 650}, false}, {{0, 0, 800, 600}},
     WindowGeometry{{0, 0, 1024, 650}, false}},
    {"across two monitors it goes to the one it covers most", {{1700, 100, 1100, 700}, false}, {kLeft, kRight},
     WindowGeometry{{1920, 100, 1100, 700}, false}},
    {"smaller than the minimum it is ignored", {{100, 100, 300, 200}, false}, {kLeft}, std::nullopt},
    {"one side below the minimum is enough to ignore it", {{100, 100, 1200, 649}, false}, {kLeft}, std::nullopt},
    {"off every monitor it is ignored", {{5000, 5000, 1024, 650}, false}, {kLeft, kRight}, std::nullopt},
    {"only touching a monitor's edge counts as off it", {{1920, 0, 1024, 650}, false}, {kLeft}, std::nullopt},
    {"with no monitor known it is ignored", {{0, 0, 1024, 650}, false}, {}, std::nullopt},
};

}  // namespace

TEST(WindowGeometry, RestoresOnlyWhatFitsTheMonitors) {
  for (const ClampCase& c : kClampCases) {
    EXPECT_EQ(restored_geometry(c.saved, c.monitors, kMinWidth, kMinHeight), c.expected) << c.name;
  }
}

TEST(WindowGeometry, FileKeepsTheGeometryAndRejectsWhatIsNotOne) {
  TempDir dir;
  // The nested folder does not exist yet, so reading must cope with that and writing must create
  // it.
  const auto file = dir.path() / "nested" / kivora::kGeometryFileName;
  EXPECT_EQ(kivora::read_geometry_file(file), std::nullopt);

  // The negative x must survive the file; moving the window into view is left to
  // restored_geometry.
  const WindowGeometry geometry{{-40, 12, 1300, 900}, true};
  ASSERT_TRUE(kivora::write_geometry_file(file, geometry).ok());
  EXPECT_EQ(kivora::read_geometry_file(file), geometry);

  for (const std::string text : {"", "not json", "[]", R"({"x":1,"y":2,"width":"1300","height":900})",
                                 R"({"x":1,"y":2,"height":900})", R"({"x":1.5,"y":2,"width":1300,"height":900})"}) {
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // read.
    std::ofstream(file, std::ios::trunc) << text;
    EXPECT_EQ(kivora::read_geometry_file(file), std::nullopt) << text;
  }
  std::ofstream(file, std::ios::trunc) << R"({"x":1,"y":2,"width":1300,"height":900,"maximized":"yes"})";
  // A wrong type for maximized counts as false and does not discard the rectangle.
  EXPECT_EQ(kivora::read_geometry_file(file), (WindowGeometry{{1, 2, 1300, 900}, false}));
}
