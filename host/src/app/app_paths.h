#pragma once
// The per-user application data folder: $XDG_DATA_HOME/net.kivora.papp, or
// ~/.local/share/net.kivora.papp when XDG_DATA_HOME is not set.
#include <filesystem>
#include <optional>

namespace kivora {

std::optional<std::filesystem::path> app_data_dir();

}  // namespace kivora
