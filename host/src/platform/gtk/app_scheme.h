#pragma once
#include <string>

#include <webkit2/webkit2.h>

namespace kivora::gtk {

inline constexpr const char* kAppScheme = "app";
inline constexpr const char* kAppOrigin = "app://kivora";
inline constexpr const char* kClientDocument = "app://kivora/index.html";

// Serves the compiled-in client files as the application's own secure origin, each with the
// Content-Security-Policy `policy`.
void register_app_scheme(WebKitWebContext* context, std::string policy);

}  // namespace kivora::gtk
