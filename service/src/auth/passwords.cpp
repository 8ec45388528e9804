/*
 * Hashes passwords with Argon2id and checks candidates against the stored strings.
 */
#include "auth/passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace kivora::service {

std::string hash_password(const std::string& password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("password hashing ran out of memory");
  // The string carries its own salt and cost settings, so verification needs nothing else stored.
  return out;
}

bool verify_password(const std::string& stored_hash, const std::string& password) {
  // An empty stored hash matches no password, not even an empty one.
  if (stored_hash.empty()) return false;
  return crypto_pwhash_str_verify(stored_hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace kivora::service
