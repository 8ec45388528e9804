#pragma once

#include <filesystem>

namespace kivora {

// Whether the machine has a GPU that WebKit can render with: a DRM render node ("renderD128"…)
// in `dri_folder` (/dev/dri). A missing or unreadable folder counts as none.
bool has_render_node(const std::filesystem::path& dri_folder);

}  // namespace kivora
