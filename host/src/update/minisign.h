#pragma once
// minisign signatures: Ed25519 over the BLAKE2b-512 hash of the file ("ED", prehashed), with a
// trusted comment covered by a second, global signature. Legacy signatures over the whole file
// ("Ed") are refused.
#include <sodium.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace kivora::update {

struct PublicKey {
  std::array<unsigned char, 8> key_id;
  std::array<unsigned char, 32> key;
};

// The configured key: the Base64 text of a whole minisign public-key file, or its key line alone.
Result<PublicKey> parse_public_key(std::string_view configured);

// The BLAKE2b-512 hash of a file that an "ED" signature signs.
using Prehash = std::array<unsigned char, 64>;

// Computes the prehash piece by piece, as the file arrives.
class PrehashState {
 public:
  PrehashState();
  void update(std::string_view bytes);
  Prehash finish();

 private:
  crypto_generichash_state state_;
};

// Checks a file, given by its prehash, against the text of a minisign signature file made with
// the key's secret half; answers the signature's trusted comment.
Result<std::string> verify_prehashed(const PublicKey& key, const Prehash& prehash, std::string_view signature_file);

// The same for a file held whole in memory.
Result<std::string> verify_signature(const PublicKey& key, std::string_view data, std::string_view signature_file);

// The value of the trusted comment's "file:" field (fields are separated by tabs), if it has one.
std::optional<std::string> trusted_file_name(std::string_view trusted_comment);

// The signature file text from its Base64 form as the manifest carries it.
Result<std::string> decode_signature_field(std::string_view base64);

}  // namespace kivora::update
