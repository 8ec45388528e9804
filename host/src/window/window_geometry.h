#pragma once
// Where the window was when it closed, and where it may open again: the saved size and position
// are kept only when they still make sense on the monitors of this start.
#include <optional>
#include <vector>

namespace kivora {

struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const WindowRect&) const = default;
};

struct WindowGeometry {
  WindowRect rect;  // the window's size and position when neither maximised nor full screen
  bool maximized = false;

  bool operator==(const WindowGeometry&) const = default;
};

// The geometry to open with: `saved` moved and shrunk so that it lies inside the monitor it
// overlaps most (never below the minimum size). Nothing when the saved size is below the minimum
// or the rectangle overlaps no monitor. `monitors` are the monitors' work areas.
std::optional<WindowGeometry> restored_geometry(const WindowGeometry& saved, const std::vector<WindowRect>& monitors,
                                                int min_width, int min_height);

}  // namespace kivora
