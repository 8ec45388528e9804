#include "platform/gtk/navigation_guard.h"

#include <iostream>

#include "bridge/page_request.h"
#include "platform/gtk/opener.h"

namespace kivora::gtk {
namespace {

// Only the origin goes into the line: an address may carry a token in its query.
void report_refusal(const char* what, const std::string& uri) {
  const std::string origin = bridge::origin_of(uri);
  std::cerr << "kivora: refused " << what << " to " << (origin.empty() ? "a non-web address" : origin)
            << ": the window shows only the application" << std::endl;
}

// A link for a new window, or one clicked with Control or Shift held, opens as the browser would
// open a new tab; not with Alt or Super held, nor with a button other than the primary one (0 is a
// link followed from the keyboard).
LinkClick click_of(WebKitNavigationAction* action, bool new_window) {
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  const bool new_tab = new_window || (modifiers & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0;
  const bool other = (modifiers & (GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_META_MASK)) != 0 ||
                     webkit_navigation_action_get_mouse_button(action) > 1;
  return new_tab && !other ? LinkClick::NewTab : LinkClick::InWindow;
}

}  // namespace

NavigationGuard::NavigationGuard(std::vector<std::string> own_origins, OpenerScope scope)
    : own_origins_(std::move(own_origins)), scope_(std::move(scope)) {}

void NavigationGuard::attach(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), this);
}

// An address elsewhere that cannot be reached gets no error page in the window either: the
// window keeps the document it shows.
gboolean NavigationGuard::on_load_failed(WebKitWebView*, WebKitLoadEvent event, char* uri, GError* error,
                                         NavigationGuard* self) {
  if (event != WEBKIT_LOAD_STARTED || uri == nullptr || is_own_address(uri, self->own_origins_)) return FALSE;
  // Refused when its answer came: reported then.
  if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
    return FALSE;
  }
  report_refusal("a navigation of the window", uri);
  return TRUE;
}

gboolean NavigationGuard::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                           WebKitPolicyDecisionType type, NavigationGuard* self) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      return self->decide_link(WEBKIT_NAVIGATION_POLICY_DECISION(decision),
                               type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION);
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      return self->decide_response(WEBKIT_RESPONSE_POLICY_DECISION(decision));
    default:
      return FALSE;
  }
}

// A link the viewer follows never navigates the window away. Which frame a navigation targets is
// not known here, so other navigations are judged when their document answers.
bool NavigationGuard::decide_link(WebKitNavigationPolicyDecision* decision, bool new_window) const {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) return false;
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri == nullptr) return false;
  switch (link_action(uri, own_origins_, scope_, click_of(action, new_window))) {
    case LinkAction::Follow:
      return false;
    case LinkAction::OpenOutside: {
      std::string error;
      if (!open_outside(uri, error)) g_warning("could not open a link: %s", error.c_str());
      break;
    }
    case LinkAction::Refuse:
      report_refusal(new_window ? "a link in a new window" : "a link", uri);
      break;
  }
  webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
  return true;
}

// A document of another origin is never shown in the window, however the navigation began (a
// script, a redirect, a dropped link or file).
bool NavigationGuard::decide_response(WebKitResponsePolicyDecision* decision) const {
  if (!webkit_response_policy_decision_is_main_frame_main_resource(decision)) return false;
  const char* uri = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(decision));
  if (uri != nullptr && is_own_address(uri, own_origins_)) return false;
  report_refusal("a navigation of the window", uri ? uri : "");
  webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
  return true;
}

}  // namespace kivora::gtk
