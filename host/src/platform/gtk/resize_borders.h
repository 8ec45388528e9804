#pragma once
// The frameless window's resize borders: a thin strip along each edge and a square at each corner,
// laid over the content, showing the matching resize cursor. Pressing one hands the resize to the
// window manager.
#include <gtk/gtk.h>

namespace kivora::gtk {

class ResizeBorders {
 public:
  // Wraps `content` in an overlay that carries the borders; add widget() to `window`.
  ResizeBorders(GtkWindow* window, GtkWidget* content);

  GtkWidget* widget() const { return overlay_; }

  // Borders resize only a window that is neither maximised nor full screen.
  void set_active(bool active);

 private:
  static constexpr int kEdge = 4;
  static constexpr int kCorner = 10;
  static constexpr int kGrips = 8;

  GtkWidget* overlay_;
  GtkWidget* grips_[kGrips] = {};
};

}  // namespace kivora::gtk
