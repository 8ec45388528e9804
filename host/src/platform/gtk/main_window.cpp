/*
 * Runs the undecorated main window and remembers where it was. State and configure events arrive
 * separately, so each one records its part and schedules one idle settle, and on_destroy writes
 * the settled rectangle to the geometry file that restore_geometry reads at the next start. Button
 * events over the view are kept so that a later request from the page can begin a move.
 * register_operations puts window, monitor and web view actions and queries on the dispatcher.
 */
#include "platform/gtk/main_window.h"

#include <iostream>
#include <string>
#include <vector>

#include "app/identity.h"
#include "bridge/arguments.h"
#include "window/geometry_file.h"

namespace kivora::gtk {

using bridge::Json;
using bridge::Reply;

namespace {

// Any of these bits means the current size is the window system's choice and not one to return to.
constexpr GdkWindowState kNotNormal =
    static_cast<GdkWindowState>(GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED);

// Work areas leave out panels and docks, so restored_geometry gets the space a window can really
// use along with the saved rectangle.
std::vector<WindowRect> monitor_work_areas() {
  std::vector<WindowRect> areas;
  GdkDisplay* display = gdk_display_get_default();
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkRectangle area{};
    gdk_monitor_get_workarea(gdk_display_get_monitor(display, i), &area);
    areas.push_back({area.x, area.y, area.width, area.height});
  }
  return areas;
}

}  // namespace

MainWindow::MainWindow(WebKitWebView* view, std::filesystem::path geometry_file, bridge::EventEmitter emit)
    : window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      view_(view),
      borders_(GTK_WINDOW(window_), GTK_WIDGET(view)),
      geometry_file_(std::move(geometry_file)),
      emit_(std::move(emit)) {
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, std::string(kProductName).c_str());
  gtk_window_set_decorated(window, FALSE);
  gtk_window_set_resizable(window, TRUE);
  gtk_window_set_default_size(window, kWindowWidth, kWindowHeight);
  // The minimum equals the default size, so the user can only enlarge the window from there.
  GdkGeometry minimum{};
  minimum.min_width = kWindowWidth;
  minimum.min_height = kWindowHeight;
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_window_set_focus_on_map(window, TRUE);
  gtk_container_add(GTK_CONTAINER(window_), borders_.widget());
  // Runs after the defaults so that a saved size replaces them, and before the window is first
  // shown so that it opens in place.
  restore_geometry();

  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_press), this);
  g_signal_connect(view_, "button-release-event", G_CALLBACK(on_button_release), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_state), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  // Closing the window keeps its geometry and ends the application.
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  // A script (or WebDriver) closing the view closes the window.
  g_signal_connect_swapped(view_, "close", G_CALLBACK(gtk_widget_destroy), window_);
}

MainWindow::~MainWindow() {
  // A pending idle would otherwise run on_settled with a deleted object.
  if (settle_source_ != 0) g_source_remove(settle_source_);
  if (last_press_ != nullptr) gdk_event_free(last_press_);
}

void MainWindow::show() {
  gtk_widget_show_all(window_);
  gtk_window_present(GTK_WINDOW(window_));
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

gboolean MainWindow::on_button_press(GtkWidget*, GdkEventButton* event, MainWindow* self) {
  if (self->last_press_ != nullptr) gdk_event_free(self->last_press_);
  // GTK lends the event only for the length of this call, so start_dragging needs a copy.
  // Returning FALSE lets the web view handle the press as usual.
  self->last_press_ = gdk_event_copy(reinterpret_cast<GdkEvent*>(event));
  return FALSE;
}

gboolean MainWindow::on_button_release(GtkWidget*, GdkEventButton* event, MainWindow* self) {
  self->last_release_time_ = event->time;
  return FALSE;
}

// Turns the resize borders off while the window is maximised, full screen or tiled, and tells
// normal_ whether the window is in its normal state. The page gets an event for every state
// change, so a mere focus change repeats the same two values.
gboolean MainWindow::on_state(GtkWidget*, GdkEventWindowState* event, MainWindow* self) {
  self->state_ = event->new_window_state;
  const bool normal = (self->state_ & kNotNormal) == 0;
  self->borders_.set_active(normal);
  self->normal_.state_changed(normal);
  self->settle_later();
  self->emit_("window://state", {{"maximized", (self->state_ & GDK_WINDOW_STATE_MAXIMIZED) != 0},
                                 {"fullscreen", (self->state_ & GDK_WINDOW_STATE_FULLSCREEN) != 0}});
  return FALSE;
}

gboolean MainWindow::on_configure(GtkWidget*, GdkEventConfigure*, MainWindow* self) {
  WindowRect rect;
  // Position and size come from GTK and not from the event, so they are in the same terms that
  // restore_geometry later gives to gtk_window_move and the default size.
  gtk_window_get_position(GTK_WINDOW(self->window_), &rect.x, &rect.y);
  gtk_window_get_size(GTK_WINDOW(self->window_), &rect.width, &rect.height);
  self->normal_.configured(rect);
  self->settle_later();
  return FALSE;
}

// The window system's events wait in GDK's queue, which is served before any idle source: the
// idle runs once the state change that goes with a new size has been seen too.
void MainWindow::settle_later() {
  // A non-zero id means an idle is already waiting, so a burst of events settles once.
  if (settle_source_ == 0) settle_source_ = g_idle_add(G_SOURCE_FUNC(on_settled), this);
}

gboolean MainWindow::on_settled(MainWindow* self) {
  // Cleared because the source ends here; a stale id would block later settles and be removed
  // again in the destructor.
  self->settle_source_ = 0;
  self->normal_.settle();
  return G_SOURCE_REMOVE;
}

void MainWindow::on_destroy(GtkWidget*, MainWindow* self) {
  // Full screen is never restored; a window closed maximised opens maximised over its last normal geometry.
  self->normal_.settle();
  // Without a known normal rectangle the file is left as it was.
  if (self->normal_.rect().width > 0) {
    const WindowGeometry geometry{self->normal_.rect(), (self->state_ & GDK_WINDOW_STATE_MAXIMIZED) != 0};
    if (auto written = write_geometry_file(self->geometry_file_, geometry); !written.ok()) {
      std::cerr << "could not keep the window's geometry: " << written.error() << std::endl;
    }
  }
  gtk_main_quit();
}

void MainWindow::restore_geometry() {
  const auto saved = read_geometry_file(geometry_file_);
  if (!saved) return;
  const auto geometry = restored_geometry(*saved, monitor_work_areas(), kWindowWidth, kWindowHeight);
  if (!geometry) return;
  // Seeds the normal rectangle, so that on_destroy has one to write even if the window stays
  // maximised until it closes.
  normal_ = NormalGeometry(geometry->rect);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_default_size(window, geometry->rect.width, geometry->rect.height);
  gtk_window_move(window, geometry->rect.x, geometry->rect.y);
  // Maximising comes last, because the size and position requested above are the geometry to
  // return to.
  if (geometry->maximized) gtk_window_maximize(window);
}

void MainWindow::toggle_maximize() {
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_is_maximized(window) ? gtk_window_unmaximize(window) : gtk_window_maximize(window);
}

void MainWindow::start_dragging() {
  if (last_press_ == nullptr) return;
  const GdkEventButton& press = last_press_->button;
  // The page asks after the press has reached it; a quick click may already have ended by then,
  // and a move begun without a held button would keep the pointer (and the next click) away.
  if (last_release_time_ != 0 && last_release_time_ >= press.time) return;
  gtk_window_begin_move_drag(GTK_WINDOW(window_), static_cast<gint>(press.button),
                             static_cast<gint>(press.x_root), static_cast<gint>(press.y_root), press.time);
}

namespace {

Json size_of(int width, int height) { return {{"width", width}, {"height", height}}; }
Json position_of(int x, int y) { return {{"x", x}, {"y", y}}; }

// GDK reports application pixels; multiplying by the scale gives device pixels, so a 1280×720
// monitor at scale 2 is reported as 2560×1440. A missing monitor becomes JSON null, and a missing
// model an empty name.
Json monitor_record(GdkMonitor* monitor) {
  if (monitor == nullptr) return nullptr;
  GdkRectangle area{};
  gdk_monitor_get_geometry(monitor, &area);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  return {{"name", model ? model : ""},
          {"size", size_of(area.width * scale, area.height * scale)},
          {"position", position_of(area.x * scale, area.y * scale)},
          {"scaleFactor", scale}};
}

}  // namespace

// The action helper wraps a call without arguments and replies after it has run; query replies
// with the value its function returns. Both store callbacks that hold the window or this object,
// so the dispatcher must not call them after the window is destroyed.
void MainWindow::register_operations(bridge::Dispatcher& dispatcher) {
  GtkWindow* window = GTK_WINDOW(window_);
  auto action = [&dispatcher](bridge::OperationName name, std::function<void()> act) {
    dispatcher.add_operation(name, [act](const Json&, const Reply& reply) {
      act();
      reply.ok();
    });
  };
  auto query = [&dispatcher](bridge::OperationName name, std::function<Json()> read) {
    dispatcher.add_operation(name, [read](const Json&, const Reply& reply) { reply.ok(read()); });
  };

  action("window.minimize", [window] { gtk_window_iconify(window); });
  action("window.toggle_maximize", [this] { toggle_maximize(); });
  action("window.internal_toggle_maximize", [this] { toggle_maximize(); });
  action("window.unmaximize", [window] { gtk_window_unmaximize(window); });
  action("window.close", [window] { gtk_window_close(window); });
  action("window.start_dragging", [this] { start_dragging(); });
  dispatcher.add_operation("window.set_fullscreen", [window](const Json& args, const Reply& reply) {
    bridge::argument<bool>(args, "fullscreen") ? gtk_window_fullscreen(window) : gtk_window_unfullscreen(window);
    reply.ok();
  });

  query("window.is_maximized", [window] { return Json(gtk_window_is_maximized(window) == TRUE); });
  // Read from the last state event, so a query made right after a request can still show the old
  // state.
  query("window.is_fullscreen", [this] { return Json((state_ & GDK_WINDOW_STATE_FULLSCREEN) != 0); });
  query("window.is_minimized", [this] { return Json((state_ & GDK_WINDOW_STATE_ICONIFIED) != 0); });
  query("window.is_focused", [window] { return Json(gtk_window_is_active(window) == TRUE); });
  query("window.is_decorated", [window] { return Json(gtk_window_get_decorated(window) == TRUE); });
  query("window.is_resizable", [window] { return Json(gtk_window_get_resizable(window) == TRUE); });
  query("window.is_visible", [this] { return Json(gtk_widget_get_visible(window_) == TRUE); });
  query("window.is_maximizable", [] { return Json(true); });
  query("window.is_minimizable", [] { return Json(true); });
  query("window.is_closable", [window] { return Json(gtk_window_get_deletable(window) == TRUE); });
  query("window.title", [window] { return Json(gtk_window_get_title(window)); });
  query("window.scale_factor", [this] { return Json(gtk_widget_get_scale_factor(window_)); });
  // The view's area in device pixels: 1024×650 at scale 2 gives 2048×1300.
  query("window.inner_size", [this] {
    const int scale = gtk_widget_get_scale_factor(window_);
    return size_of(gtk_widget_get_allocated_width(GTK_WIDGET(view_)) * scale,
                   gtk_widget_get_allocated_height(GTK_WIDGET(view_)) * scale);
  });
  query("window.outer_size", [this, window] {
    int width = 0, height = 0;
    gtk_window_get_size(window, &width, &height);
    const int scale = gtk_widget_get_scale_factor(window_);
    return size_of(width * scale, height * scale);
  });
  // Serves both position queries, since without a system frame the inner and outer corners are the
  // same.
  auto position = [this, window] {
    int x = 0, y = 0;
    gtk_window_get_position(window, &x, &y);
    const int scale = gtk_widget_get_scale_factor(window_);
    return position_of(x * scale, y * scale);
  };
  query("window.inner_position", position);
  query("window.outer_position", position);
  query("window.theme", [] {
    gboolean dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    return Json(dark ? "dark" : "light");
  });
  // There is no GdkWindow until the widget is realised; until then the answer is null.
  query("window.current_monitor", [this] {
    GdkWindow* surface = gtk_widget_get_window(window_);
    return surface ? monitor_record(gdk_display_get_monitor_at_window(gdk_display_get_default(), surface)) : Json(nullptr);
  });
  query("window.primary_monitor", [] { return monitor_record(gdk_display_get_primary_monitor(gdk_display_get_default())); });
  query("window.available_monitors", [] {
    Json monitors = Json::array();
    GdkDisplay* display = gdk_display_get_default();
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
      monitors.push_back(monitor_record(gdk_display_get_monitor(display, i)));
    }
    return monitors;
  });

  query("webview.webviews", [] { return Json::array({{{"label", "main"}, {"windowLabel", "main"}}}); });
  query("webview.position", [] { return position_of(0, 0); });
  query("webview.size", [this] {
    return size_of(gtk_widget_get_allocated_width(GTK_WIDGET(view_)),
                   gtk_widget_get_allocated_height(GTK_WIDGET(view_)));
  });
  action("webview.toggle_devtools", [this] {
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(view_);
    // An inspector in its own window is not attached but still has a web view, so both are checked
    // before choosing to close or show.
    webkit_web_inspector_is_attached(inspector) || webkit_web_inspector_get_web_view(inspector)
        ? webkit_web_inspector_close(inspector)
        : webkit_web_inspector_show(inspector);
  });
}

}  // namespace kivora::gtk
