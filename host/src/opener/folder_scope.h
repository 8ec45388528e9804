#pragma once
// Which files the page may reveal in their folder: only those inside the app's own folders.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace kivora {

// The file `path` names, with symbolic links and ".." resolved, when it exists and lies strictly
// inside one of `folders` (so that its folder, the one shown, is ours too); nothing otherwise.
std::optional<std::filesystem::path> resolve_inside(std::string_view path,
                                                    const std::vector<std::filesystem::path>& folders);

}  // namespace kivora
