#pragma once
// Keeps the main window on the client's own document: a link elsewhere opens outside (under the
// opener's rules) or nowhere, and no document of another origin is ever shown in the window.
#include <string>
#include <vector>

#include <webkit2/webkit2.h>

#include "opener/url_policy.h"

namespace kivora::gtk {

class NavigationGuard {
 public:
  NavigationGuard(std::vector<std::string> own_origins, OpenerScope scope);

  void attach(WebKitWebView* view);

 private:
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   NavigationGuard* self);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent event, char* uri, GError* error,
                                 NavigationGuard* self);
  bool decide_link(WebKitNavigationPolicyDecision* decision, bool new_window) const;
  bool decide_response(WebKitResponsePolicyDecision* decision) const;

  std::vector<std::string> own_origins_;
  OpenerScope scope_;
};

}  // namespace kivora::gtk
