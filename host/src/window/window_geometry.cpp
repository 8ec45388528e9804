/*
 * Finds the monitor that shares the largest area with the saved rectangle, then fits the rectangle
 * into it, size first and position second.
 */
#include "window/window_geometry.h"

#include <algorithm>

namespace kivora {
namespace {

// Rectangles that only touch give 0. The area is multiplied as long long, so large sides do not
// overflow it.
long long overlap(const WindowRect& a, const WindowRect& b) {
  const long long width = std::min<long long>(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const long long height = std::min<long long>(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return width > 0 && height > 0 ? width * height : 0;
}

// `start` moved so that a span of `length` ends inside [low, low + room), starting no lower than `low`.
int clamp_start(int start, int length, int low, int room) { return std::max(low, std::min(start, low + room - length)); }

}  // namespace

std::optional<WindowGeometry> restored_geometry(const WindowGeometry& saved, const std::vector<WindowRect>& monitors,
                                                int min_width, int min_height) {
  const WindowRect& rect = saved.rect;
  if (rect.width < min_width || rect.height < min_height) return std::nullopt;

  const WindowRect* best = nullptr;
  long long best_overlap = 0;
  for (const WindowRect& monitor : monitors) {
    // The strict comparison lets the first monitor win a tie and leaves `best` null when nothing
    // overlaps.
    if (const long long area = overlap(rect, monitor); area > best_overlap) {
      best = &monitor;
      best_overlap = area;
    }
  }
  if (best == nullptr) return std::nullopt;

  WindowGeometry result = saved;
  // The size comes first because the position depends on it: width 800 saved at x 1800 on a
  // monitor from 0 to 1920 moves to x 1120. On a monitor smaller than the minimum, the minimum
  // wins and the window starts at the monitor's edge.
  result.rect.width = std::max(min_width, std::min(rect.width, best->width));
  result.rect.height = std::max(min_height, std::min(rect.height, best->height));
  result.rect.x = clamp_start(rect.x, result.rect.width, best->x, best->width);
  result.rect.y = clamp_start(rect.y, result.rect.height, best->y, best->height);
  return result;
}

}  // namespace kivora
