#pragma once

namespace kivora::gtk {

// Caps the malloc arenas of the processes WebKit starts from now on (web and network processes):
// each of their media threads would otherwise take an arena of its own, and the freed memory of
// one playback stays in those arenas, so every episode left the web process larger. The host's
// own allocator has started already and is unchanged; a value the viewer set is kept.
void limit_child_malloc_arenas();

}  // namespace kivora::gtk
