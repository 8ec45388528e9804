/*
 * Lists the places to look for Discord's socket, in the order they are tried: three folders with
 * ten numbers each, 30 paths in all.
 */
#include "discord/ipc_socket_paths.h"

#include <cstdlib>

namespace kivora::discord {

std::string ipc_base_folder(const EnvLookup& env) {
  std::string base = "/tmp";
  // The first variable that is set wins, and /tmp serves when none is.
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"}) {
    if (auto value = env(name)) {
      base = *value;
      break;
    }
  }
  // Drops one trailing slash, as the suffixes bring their own: "/run/user/1000/" becomes
  // "/run/user/1000".
  if (base.size() > 1 && base.back() == '/') base.pop_back();
  return base;
}

std::vector<std::string> ipc_socket_candidates(const EnvLookup& env) {
  const std::string base = ipc_base_folder(env);
  std::vector<std::string> paths;
  for (const char* sub : {"", "/app/com.discordapp.Discord", "/snap.discord"}) {
    for (int i = 0; i < 10; ++i) paths.push_back(base + sub + "/discord-ipc-" + std::to_string(i));
  }
  return paths;
}

std::optional<std::string> process_env(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace kivora::discord
