#pragma once
#include <memory>

#include "secrets/secret_backend.h"

namespace kivora::gtk {

// The desktop's Secret Service (libsecret), or null when none answers on this session bus.
std::unique_ptr<SecretBackend> connect_secret_service();

}  // namespace kivora::gtk
