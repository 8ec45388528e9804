#include "platform/gtk/memory_pressure.h"

namespace kivora::gtk {

namespace {

// A process above 20 MB releases what it can spare (caches, decoded pictures off screen), above
// 30 MB all it can (also unused JIT code, with a collection), once per check, every 10 s. The
// client's web process stays above both on every page.
constexpr guint kLimitMb = 100;
constexpr double kConservative = 0.2;
constexpr double kStrict = 0.3;
constexpr double kPollSeconds = 10;

}  // namespace

WebKitMemoryPressureSettings* memory_pressure_settings() {
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, kLimitMb);
  webkit_memory_pressure_settings_set_conservative_threshold(settings, kConservative);
  webkit_memory_pressure_settings_set_strict_threshold(settings, kStrict);
  webkit_memory_pressure_settings_set_poll_interval(settings, kPollSeconds);
  return settings;
}

}  // namespace kivora::gtk
