#pragma once
// The window's geometry kept between starts in a small JSON file of the application data folder.
#include <filesystem>
#include <optional>

#include "base/result.h"
#include "window/window_geometry.h"

namespace kivora {

inline constexpr const char* kGeometryFileName = "window-geometry.json";

// Nothing when the file is missing, unreadable or not a geometry record.
std::optional<WindowGeometry> read_geometry_file(const std::filesystem::path& file);

// Replaces the file atomically, creating its folder when needed.
Result<Done> write_geometry_file(const std::filesystem::path& file, const WindowGeometry& geometry);

}  // namespace kivora
