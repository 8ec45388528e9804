#pragma once
// WebKit's web-process sandbox (bubblewrap with a seccomp filter, D-Bus through xdg-dbus-proxy).
#include <webkit2/webkit2.h>

namespace kivora::gtk {

// Turns the sandbox on for every web process of `context`, before the first one starts. Where it
// cannot run (a helper missing, no user namespaces for this user) the web process runs without
// it, and one line on standard error says why.
void enable_web_sandbox(WebKitWebContext* context);

}  // namespace kivora::gtk
