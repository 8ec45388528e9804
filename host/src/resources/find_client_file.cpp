/*
 * Finds an embedded file by exact path, scanning the list in order; unknown paths give null.
 */
#include "resources/embedded_files.h"

namespace kivora {

const EmbeddedFile* find_client_file(std::string_view path) {
  if (path.empty() || path == "/") path = "/index.html";
  for (const EmbeddedFile& file : embedded_client_files()) {
    if (file.path == path) return &file;
  }
  return nullptr;
}

}  // namespace kivora
