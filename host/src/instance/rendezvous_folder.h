#pragma once
// The per-user folder that holds the single-instance rendezvous.
#include <filesystem>
#include <optional>
#include <string>

namespace kivora::instance {

// XDG_RUNTIME_DIR when set, else the private folder "/tmp/net.kivora.papp-<uid>";
// nothing when neither can be used.
std::optional<std::filesystem::path> rendezvous_folder(const std::optional<std::string>& runtime_dir);

// Makes `folder` with mode 0700, or accepts it when it already is a real folder of this user
// that nobody else can enter; false otherwise.
bool ensure_private_folder(const std::filesystem::path& folder);

}  // namespace kivora::instance
