#pragma once
// The window's last normal size and position (neither maximised nor full screen), followed
// through the window system's events in whatever order they come: on X11 the state change comes
// before the size that goes with it, on Wayland just after it. A size is only taken once every
// event that arrived with it has been seen, that is when `settle` is called on an empty queue.
#include <optional>

#include "window/window_geometry.h"

namespace kivora {

class NormalGeometry {
 public:
  explicit NormalGeometry(WindowRect start = {}) : rect_(start) {}

  // The window now has `rect`, in whichever state it is in.
  void configured(const WindowRect& rect) { pending_ = rect; }
  // The window became normal, or maximised / full screen (a size that came with that is not normal).
  void state_changed(bool normal);
  // The events of one change have all been seen: a size the window took while normal is kept.
  void settle();

  const WindowRect& rect() const { return rect_; }

 private:
  WindowRect rect_;
  std::optional<WindowRect> pending_;
  bool normal_ = true;
};

}  // namespace kivora
