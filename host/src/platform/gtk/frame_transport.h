#pragma once

namespace kivora::gtk {

// Without a GPU, WebKit's accelerated compositing draws with Mesa's software rasteriser; each
// picture then reaches the window through shared memory instead of the buffer export it uses
// for a GPU, which showed more video frames for the same processor time. Set before WebKit
// starts its processes; a machine with a render node, and a value the viewer set, are left as
// they are.
void share_frames_in_memory_without_gpu();

}  // namespace kivora::gtk
