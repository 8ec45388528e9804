#pragma once
// The client's files, compiled into the executable.
#include <string_view>
#include <vector>

namespace kivora {

struct EmbeddedFile {
  std::string_view path;  // "/index.html"
  std::string_view mime_type;
  std::basic_string_view<unsigned char> bytes;
};

const std::vector<EmbeddedFile>& embedded_client_files();

// The file served for a request path; "/" is the client document.
const EmbeddedFile* find_client_file(std::string_view path);

}  // namespace kivora
