// Loaded by WebKit into every web process as it starts, before the process draws anything: tells
// Mesa the folder where it keeps the shaders it compiles. The host makes that folder and opens it
// to the sandbox for writing; without it, the sandboxed process could keep no shader and compiled
// every one again at every start (with software GL, hundreds of milliseconds of a core while the
// first pages and the first video frame are drawn). Only web processes are given the folder: the
// host's own process keeps Mesa's usual one, so nothing a web process writes there reaches it.
#include <webkit2/webkit-web-extension.h>

#include <cstdlib>

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension*,
                                                                               const GVariant* data) {
  auto* folder = const_cast<GVariant*>(data);
  if (folder == nullptr || !g_variant_is_of_type(folder, G_VARIANT_TYPE_STRING)) return;
  setenv("MESA_SHADER_CACHE_DIR", g_variant_get_string(folder, nullptr), 1);
}
