/*
 * Scans a folder's entry names through the error_code overloads, so a failed open or step ends the
 * loop without throwing.
 */
#include "video/render_node.h"

#include <string>

namespace kivora {

bool has_render_node(const std::filesystem::path& dri_folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(dri_folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return false;
}

}  // namespace kivora
