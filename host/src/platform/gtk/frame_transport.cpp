/*
 * Sets one WebKit environment variable when no render node is found under the DRI folder and the
 * variable is unset or empty.
 */
#include "platform/gtk/frame_transport.h"

#include <glib.h>

#include "video/render_node.h"

namespace kivora::gtk {

namespace {

constexpr const char* kForceSharedMemory = "WEBKIT_DMABUF_RENDERER_FORCE_SHM";
constexpr const char* kDriFolder = "/dev/dri";

}  // namespace

void share_frames_in_memory_without_gpu() {
  const char* own = g_getenv(kForceSharedMemory);
  if ((own != nullptr && *own != '\0') || has_render_node(kDriFolder)) return;
  // TRUE overwrites, which is needed when the variable exists but is empty.
  g_setenv(kForceSharedMemory, "1", TRUE);
}

}  // namespace kivora::gtk
