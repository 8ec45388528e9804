#pragma once
#include <cstddef>
#include <string>

namespace kivora {

// `bytes` random bytes from the system's secure source, as lowercase hex. Needs sodium_init().
std::string random_hex(std::size_t bytes);

}  // namespace kivora
