#include "base/random_hex.h"

#include <sodium.h>

#include <vector>

namespace kivora {

std::string random_hex(std::size_t bytes) {
  std::vector<unsigned char> random(bytes);
  randombytes_buf(random.data(), random.size());
  // sodium_bin2hex also writes a terminating NUL: 16 bytes need 33 characters here, and pop_back
  // leaves 32.
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), random.data(), random.size());
  hex.pop_back();
  return hex;
}

}  // namespace kivora
