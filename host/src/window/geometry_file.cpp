/*
 * Stores the window geometry as a flat JSON object and reads it back. The reader answers nothing
 * when it cannot use the content, while the writer passes on a failure text. Both spell out the
 * same keys, so a key has to change in both.
 */
#include "window/geometry_file.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "store/atomic_file.h"

namespace kivora {

std::optional<WindowGeometry> read_geometry_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  const auto json = nlohmann::json::parse(text.str(), nullptr, false);
  // With exceptions turned off, broken or empty text parses to a discarded value, which is not an
  // object and ends here.
  if (!json.is_object()) return std::nullopt;
  for (const char* key : {"x", "y", "width", "height"}) {
    if (!json.contains(key) || !json[key].is_number_integer()) return std::nullopt;
  }
  WindowGeometry geometry;
  geometry.rect = {json["x"].get<int>(), json["y"].get<int>(), json["width"].get<int>(), json["height"].get<int>()};
  const auto maximized = json.find("maximized");
  // Unlike the four numbers, this key is optional: missing or not a boolean counts as false.
  geometry.maximized = maximized != json.end() && maximized->is_boolean() && maximized->get<bool>();
  return geometry;
}

Result<Done> write_geometry_file(const std::filesystem::path& file, const WindowGeometry& geometry) {
  std::error_code error;
  // A folder that already exists is not an error here.
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return Result<Done>::failure(error.message());
  const nlohmann::json json = {{"x", geometry.rect.x},
                               {"y", geometry.rect.y},
                               {"width", geometry.rect.width},
                               {"height", geometry.rect.height},
                               {"maximized", geometry.maximized}};
  return write_file_atomically(file, json.dump(2), 0600);
}

}  // namespace kivora
