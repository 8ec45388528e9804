#pragma once
// Window `main`: no system frame, resizable from its borders, 1024×650 at least, opening where it
// was closed, and the window operations the page may use. Its maximised and full-screen state
// reaches the page as the event "window://state".
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>

#include "bridge/dispatcher.h"
#include "platform/gtk/resize_borders.h"
#include "window/normal_geometry.h"

namespace kivora::gtk {

class MainWindow {
 public:
  // `geometry_file` keeps the window's size, position and maximised state between starts.
  MainWindow(WebKitWebView* view, std::filesystem::path geometry_file, bridge::EventEmitter emit);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  GtkWindow* window() const { return GTK_WINDOW(window_); }
  void show();
  void register_operations(bridge::Dispatcher& dispatcher);

 private:
  static gboolean on_button_press(GtkWidget*, GdkEventButton* event, MainWindow* self);
  static gboolean on_button_release(GtkWidget*, GdkEventButton* event, MainWindow* self);
  static gboolean on_state(GtkWidget*, GdkEventWindowState* event, MainWindow* self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, MainWindow* self);
  static void on_destroy(GtkWidget*, MainWindow* self);
  static gboolean on_settled(MainWindow* self);

  void settle_later();

  void restore_geometry();

  void toggle_maximize();
  void start_dragging();

  GtkWidget* window_;
  WebKitWebView* view_;
  ResizeBorders borders_;
  std::filesystem::path geometry_file_;
  bridge::EventEmitter emit_;
  NormalGeometry normal_;
  guint settle_source_ = 0;
  GdkEvent* last_press_ = nullptr;
  // time of the last button release over the view (0 before any)
  guint32 last_release_time_ = 0;
  GdkWindowState state_ = static_cast<GdkWindowState>(0);
};

}  // namespace kivora::gtk
