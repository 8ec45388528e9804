#pragma once
#include <webkit2/webkit2.h>

namespace kivora::gtk {

inline constexpr const char* kAppScheme = "app";
inline constexpr const char* kAppOrigin = "app://kivora";
inline constexpr const char* kClientDocument = "app://kivora/index.html";

// Serves the compiled-in client files as the application's own secure origin.
void register_app_scheme(WebKitWebContext* context);

}  // namespace kivora::gtk
