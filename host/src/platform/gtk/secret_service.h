#pragma once
#include <filesystem>
#include <memory>

#include "secrets/secret_backend.h"

namespace kivora::gtk {

// The desktop's Secret Service (libsecret) for the secrets of one application data folder, or
// null when no session bus is there to ask.
std::unique_ptr<SecretBackend> connect_secret_service(const std::filesystem::path& data_dir);

}  // namespace kivora::gtk
