#pragma once
// The host's extension of the web process (host/web_process), installed beside the executable in
// ../lib/kivora/web-process, and the folder of compiled shaders it hands to Mesa there.
#include <webkit2/webkit2.h>

namespace kivora::gtk {

// Has every web process of `context` load the extension with the shader folder
// ($XDG_CACHE_HOME/net.kivora.papp/shaders, made here and opened to the sandbox for writing).
// Call after the sandbox is set and before the first web process starts. A copy without the
// extension (an executable run from elsewhere) runs as before, compiling its shaders every time.
void load_web_process_extension(WebKitWebContext* context);

}  // namespace kivora::gtk
