#pragma once
// minisign-compatible signing with libsodium: Ed25519 over the BLAKE2b-512 prehash of the file
// ("ED" signatures), with a trusted comment signed by the global signature.

#include <stdexcept>
#include <string>

namespace kivora::service {

struct SigningError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct MinisignKey {
  unsigned char key_id[8];
  unsigned char secret[64];  // libsodium Ed25519 secret key (seed + public key)
};

// Reads an unencrypted minisign secret-key file (made with `minisign -G -W`).
MinisignKey read_minisign_key(const std::string& key_file_text);

// The whole text of a minisign signature file for `data`.
std::string minisign_signature(const MinisignKey& key, const std::string& data, const std::string& trusted_comment);

}  // namespace kivora::service
