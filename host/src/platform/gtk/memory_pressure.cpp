#include "platform/gtk/memory_pressure.h"

#include <cstdio>
#include <cstdlib>

namespace kivora::gtk {

WebKitMemoryPressureSettings* memory_pressure_settings() {
  guint limit = 100;
  double conservative = 0.2, strict = 0.3, poll = 5;
  if (const char* trial = std::getenv("KIVORA_TRIAL_MP")) {
    std::sscanf(trial, "%u,%lf,%lf,%lf", &limit, &conservative, &strict, &poll);
  }
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, limit);
  webkit_memory_pressure_settings_set_conservative_threshold(settings, conservative);
  webkit_memory_pressure_settings_set_strict_threshold(settings, strict);
  webkit_memory_pressure_settings_set_poll_interval(settings, poll);
  return settings;
}

}  // namespace kivora::gtk
