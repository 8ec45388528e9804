#pragma once
#include <webkit2/webkit2.h>

namespace kivora::gtk {

// The memory limit and pressure thresholds of WebKit's web and network processes: well below
// WebKit's own (a share of the machine's memory), so that they drop their caches early. The
// caller frees the settings.
WebKitMemoryPressureSettings* memory_pressure_settings();

}  // namespace kivora::gtk
