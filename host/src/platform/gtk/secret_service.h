#pragma once
#include <filesystem>
#include <memory>

#include "secrets/secret_backend.h"

namespace kivora::gtk {

// How long a call to the Secret Service may take, an unlock prompt included, before the session
// is kept in the private file instead.
inline constexpr unsigned kSecretServiceAnswerSeconds = 10;

// The desktop's Secret Service (libsecret) for the secrets of one application data folder, or
// null when no session bus is there to ask. Its calls never wait on the main loop's thread: they
// answer from it later, with a failure when the service does not answer in time.
std::unique_ptr<SecretBackend> connect_secret_service(const std::filesystem::path& data_dir);

}  // namespace kivora::gtk
