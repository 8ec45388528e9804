/*
 * Filters WebKit's context menu just before it opens: outside editable content it is suppressed,
 * and inside it each item that kept does not accept is taken out.
 */
#include "platform/gtk/context_menu.h"

namespace kivora::gtk {
namespace {

bool kept(WebKitContextMenuItem* item) {
  switch (webkit_context_menu_item_get_stock_action(item)) {
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
      return true;
    default:
      return false;
  }
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit) {
  if (!webkit_hit_test_result_context_is_editable(hit)) return TRUE;
  // Removing an item changes the menu's own list, so the loop walks a shallow copy.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* entry = items; entry != nullptr; entry = entry->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(entry->data);
    if (!kept(item)) webkit_context_menu_remove(menu, item);
  }
  g_list_free(items);
  // TRUE stops the menu, so one with nothing left is not shown.
  return webkit_context_menu_get_n_items(menu) == 0;
}

}  // namespace

void limit_context_menu(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace kivora::gtk
