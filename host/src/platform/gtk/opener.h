#pragma once
#include <webkit2/webkit2.h>

#include "bridge/dispatcher.h"
#include "opener/url_policy.h"

namespace kivora::gtk {

// Opening addresses with the system's default handler: the page's requests, and links the page
// opens in a new window (or clicks with Control or Shift held).
void register_opener_operations(bridge::Dispatcher& dispatcher, const OpenerScope& scope);
void handle_external_links(WebKitWebView* view, const char* own_origin);

}  // namespace kivora::gtk
