/*
 * Lays eight invisible event boxes over the content and turns pointer events on them into window
 * resizing. The constructor builds one box per row of the grip table and attaches that row to it,
 * so the shared enter and press handlers can look up which cursor to show and which edge to drag.
 * set_active shows or hides all the boxes together.
 */
#include "platform/gtk/resize_borders.h"

namespace kivora::gtk {
namespace {

struct Grip {
  GdkWindowEdge edge;
  GdkCursorType cursor;
  GtkAlign halign;
  GtkAlign valign;
};

// Edges first, so that the corners lie above them where they meet.
constexpr Grip kGripTable[] = {
    {GDK_WINDOW_EDGE_NORTH, GDK_TOP_SIDE, GTK_ALIGN_FILL, GTK_ALIGN_START},
    {GDK_WINDOW_EDGE_SOUTH, GDK_BOTTOM_SIDE, GTK_ALIGN_FILL, GTK_ALIGN_END},
    {GDK_WINDOW_EDGE_WEST, GDK_LEFT_SIDE, GTK_ALIGN_START, GTK_ALIGN_FILL},
    {GDK_WINDOW_EDGE_EAST, GDK_RIGHT_SIDE, GTK_ALIGN_END, GTK_ALIGN_FILL},
    {GDK_WINDOW_EDGE_NORTH_WEST, GDK_TOP_LEFT_CORNER, GTK_ALIGN_START, GTK_ALIGN_START},
    {GDK_WINDOW_EDGE_NORTH_EAST, GDK_TOP_RIGHT_CORNER, GTK_ALIGN_END, GTK_ALIGN_START},
    {GDK_WINDOW_EDGE_SOUTH_WEST, GDK_BOTTOM_LEFT_CORNER, GTK_ALIGN_START, GTK_ALIGN_END},
    {GDK_WINDOW_EDGE_SOUTH_EAST, GDK_BOTTOM_RIGHT_CORNER, GTK_ALIGN_END, GTK_ALIGN_END},
};

// The pointer leads into the static table, so it outlives the box and needs no destroy function.
const Grip& grip_of(GtkWidget* box) {
  return *static_cast<const Grip*>(g_object_get_data(G_OBJECT(box), "kivora-grip"));
}

gboolean on_enter(GtkWidget* box, GdkEventCrossing* event, gpointer) {
  GdkCursor* cursor = gdk_cursor_new_for_display(gtk_widget_get_display(box), grip_of(box).cursor);
  // The cursor is set on the box's own input window, so it applies only over that grip and no
  // leave handler has to restore it.
  gdk_window_set_cursor(event->window, cursor);
  g_object_unref(cursor);
  return FALSE;
}

gboolean on_press(GtkWidget* box, GdkEventButton* event, GtkWindow* window) {
  // GTK also reports double and triple clicks as button events; only a plain primary press starts
  // a drag.
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  // The window manager needs root coordinates, as it follows the pointer across the whole screen.
  gtk_window_begin_resize_drag(window, grip_of(box).edge, static_cast<gint>(event->button),
                               static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
  return TRUE;
}

}  // namespace

ResizeBorders::ResizeBorders(GtkWindow* window, GtkWidget* content) : overlay_(gtk_overlay_new()) {
  gtk_container_add(GTK_CONTAINER(overlay_), content);
  for (int i = 0; i < kGrips; ++i) {
    const Grip& grip = kGripTable[i];
    GtkWidget* box = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), FALSE);
    gtk_widget_add_events(box, GDK_ENTER_NOTIFY_MASK | GDK_BUTTON_PRESS_MASK);
    gtk_widget_set_halign(box, grip.halign);
    gtk_widget_set_valign(box, grip.valign);
    // A strip fills one axis and a corner fills neither: north is FILL/START and asks for 4 by 4,
    // stretched to the full width, while north-west is START/START and stays 10 by 10.
    const bool corner = grip.halign != GTK_ALIGN_FILL && grip.valign != GTK_ALIGN_FILL;
    gtk_widget_set_size_request(box, corner ? kCorner : kEdge, corner ? kCorner : kEdge);
    g_object_set_data(G_OBJECT(box), "kivora-grip", const_cast<Grip*>(&grip));
    g_signal_connect(box, "enter-notify-event", G_CALLBACK(on_enter), nullptr);
    g_signal_connect(box, "button-press-event", G_CALLBACK(on_press), window);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), box);
    grips_[i] = box;
  }
}

void ResizeBorders::set_active(bool active) {
  for (GtkWidget* grip : grips_) gtk_widget_set_visible(grip, active);
}

}  // namespace kivora::gtk
