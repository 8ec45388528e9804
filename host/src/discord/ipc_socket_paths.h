#pragma once
// Where a local Discord client listens: discord-ipc-0 … discord-ipc-9 in the runtime folder,
// then the same names in the Flatpak and Snap sub-folders.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kivora::discord {

using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The first of XDG_RUNTIME_DIR, TMPDIR, TMP, TEMP that is set, else "/tmp"; no trailing "/".
std::string ipc_base_folder(const EnvLookup& env);

// Every socket path to try, in order.
std::vector<std::string> ipc_socket_candidates(const EnvLookup& env);

// Reads the process environment.
std::optional<std::string> process_env(const std::string& name);

}  // namespace kivora::discord
