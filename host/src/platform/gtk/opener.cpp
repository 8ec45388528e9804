#include "platform/gtk/opener.h"

#include <gio/gio.h>

#include "bridge/arguments.h"

namespace kivora::gtk {
namespace {

bool launch(const std::string& uri, std::string& error_text) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return true;
  error_text = error ? error->message : "no handler for " + uri;
  if (error) g_error_free(error);
  return false;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          const char* own_origin) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) return FALSE;
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  const guint button = webkit_navigation_action_get_mouse_button(action);
  const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  const bool forced = (modifiers & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0;
  const bool held_alt = (modifiers & (GDK_MOD1_MASK | GDK_META_MASK | GDK_SUPER_MASK)) != 0;
  if (button != 1 || held_alt || !(new_window || forced)) return FALSE;

  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri == nullptr || !is_external_link(uri, own_origin)) return FALSE;
  std::string error;
  if (!launch(uri, error)) g_warning("could not open %s: %s", uri, error.c_str());
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

void register_opener_operations(bridge::Dispatcher& dispatcher, const OpenerScope& scope) {
  using bridge::Json;
  using bridge::Reply;
  auto opener = [](auto allowed, const char* member) {
    return [allowed, member](const Json& args, const Reply& reply) {
      const std::string target = bridge::argument<std::string>(args, member);
      if (!allowed(target)) return reply.fail("Not allowed to open " + std::string(member) + " " + target);
      std::string error;
      launch(target, error) ? reply.ok() : reply.fail(error);
    };
  };
  dispatcher.add_operation("opener.open_url", opener([](const std::string& url) { return may_open_url(url); }, "url"));
  dispatcher.add_operation("opener.open_path",
                           opener([scope](const std::string& path) { return may_open_path(path, scope); }, "path"));
  dispatcher.add_operation("opener.reveal_item_in_dir", [](const Json& args, const Reply& reply) {
    GFile* file = g_file_new_for_path(bridge::argument<std::string>(args, "path").c_str());
    GFile* parent = g_file_get_parent(file);
    char* uri = parent ? g_file_get_uri(parent) : nullptr;
    std::string error;
    const bool opened = uri != nullptr && launch(uri, error);
    g_free(uri);
    if (parent) g_object_unref(parent);
    g_object_unref(file);
    opened ? reply.ok() : reply.fail(error.empty() ? "no folder to reveal" : error);
  });
}

void handle_external_links(WebKitWebView* view, const char* own_origin) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), const_cast<char*>(own_origin));
}

}  // namespace kivora::gtk
