#pragma once
// Window `main`: no system frame, 1024×650 at least, and the window operations the page may use.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "bridge/dispatcher.h"

namespace kivora::gtk {

class MainWindow {
 public:
  explicit MainWindow(WebKitWebView* view);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  GtkWindow* window() const { return GTK_WINDOW(window_); }
  void show();
  void register_operations(bridge::Dispatcher& dispatcher);

 private:
  static gboolean on_button_press(GtkWidget*, GdkEventButton* event, MainWindow* self);
  static gboolean on_state(GtkWidget*, GdkEventWindowState* event, MainWindow* self);

  void toggle_maximize();
  void start_dragging();

  GtkWidget* window_;
  WebKitWebView* view_;
  GdkEvent* last_press_ = nullptr;
  GdkWindowState state_ = static_cast<GdkWindowState>(0);
};

}  // namespace kivora::gtk
