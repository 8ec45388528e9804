#pragma once
#include <filesystem>
#include <string>

#include <webkit2/webkit2.h>

namespace kivora::gtk {

// The web context: the app:// scheme, persistent web storage in the application data folder,
// web and network processes that drop their caches early, the web process sandboxed, the client's
// files served with the Content-Security-Policy `policy`, and WebDriver control when asked for.
WebKitWebContext* create_web_context(const std::filesystem::path& data_dir, const std::string& policy,
                                     bool automation);

// The client's view: media may play without a gesture; the inspector and the full context menu
// only in a development build.
WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* manager, bool automation);

}  // namespace kivora::gtk
