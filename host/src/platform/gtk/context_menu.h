#pragma once
#include <webkit2/webkit2.h>

namespace kivora::gtk {

// A release build shows no context menu of the web view, except Cut, Copy and Paste in text fields.
void limit_context_menu(WebKitWebView* view);

}  // namespace kivora::gtk
