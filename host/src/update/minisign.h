#pragma once
// minisign signatures: Ed25519 over the BLAKE2b-512 hash of the file ("ED", prehashed), with a
// trusted comment covered by a second, global signature. Legacy signatures over the whole file
// ("Ed") are refused.
#include <array>
#include <string>
#include <string_view>

#include "app/result.h"

namespace kivora::update {

struct PublicKey {
  std::array<unsigned char, 8> key_id;
  std::array<unsigned char, 32> key;
};

// The configured key: the Base64 text of a whole minisign public-key file, or its key line alone.
Result<PublicKey> parse_public_key(std::string_view configured);

// Checks `data` against the text of a minisign signature file made with the key's secret half.
Result<Done> verify_signature(const PublicKey& key, std::string_view data, std::string_view signature_file);

// The signature file text from its Base64 form as the manifest carries it.
Result<std::string> decode_signature_field(std::string_view base64);

}  // namespace kivora::update
