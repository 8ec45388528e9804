#include "platform/gtk/child_allocator.h"

#include <glib.h>

namespace kivora::gtk {

namespace {

// glibc reads it when a process starts; two arenas keep decoding threads apart without letting
// their freed memory spread over one arena per thread.
constexpr const char* kArenaMaxVariable = "MALLOC_ARENA_MAX";
constexpr const char* kArenaMax = "2";

}  // namespace

void limit_child_malloc_arenas() {
  const char* own = g_getenv(kArenaMaxVariable);
  if (own == nullptr || *own == '\0') g_setenv(kArenaMaxVariable, kArenaMax, TRUE);
}

}  // namespace kivora::gtk
