#pragma once
// Argon2id password hashes (libsodium's crypto_pwhash_str format).

#include <string>

namespace kivora::service {

std::string hash_password(const std::string& password);
bool verify_password(const std::string& stored_hash, const std::string& password);

}  // namespace kivora::service
