/*
 * Reads a minisign secret key and signs data with it. read_minisign_key decodes the key file and
 * checks it before handing out a key; minisign_signature then signs a hash of the data, signs that
 * signature together with the trusted comment, and lays out both as the text of a signature file.
 * Failures while reading the key are thrown as SigningError.
 */
#include "update/minisign.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace kivora::service {
namespace {

std::vector<unsigned char> from_base64(const std::string& text) {
  // Decoded data is shorter than its Base64 text, so this size suffices; the real length is set
  // afterwards.
  std::vector<unsigned char> out(text.size());
  size_t length = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), "\r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    throw SigningError("the key file is not valid Base64");
  out.resize(length);
  return out;
}

std::string to_base64(const unsigned char* data, size_t size) {
  std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
  // The encoded length includes a terminating NUL, which is cut off here.
  out.resize(out.find('\0'));
  return out;
}

}  // namespace

MinisignKey read_minisign_key(const std::string& text) {
  auto start = text.find('\n');
  if (text.rfind("untrusted comment:", 0) != 0 || start == std::string::npos)
    throw SigningError("not a minisign secret key");
  // The key line may end with a newline or with the end of the file; lines after it are ignored.
  auto end = text.find('\n', start + 1);
  auto raw = from_base64(text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
  // sig_alg(2) kdf_alg(2) chk_alg(2) salt(32) opslimit(8) memlimit(8) key_id(8) secret(64) checksum(32)
  if (raw.size() != 158 || std::memcmp(raw.data(), "Ed", 2) != 0) throw SigningError("not an Ed25519 minisign key");
  // A nonzero key derivation field means that the bytes behind it are encrypted and cannot be used
  // as they are.
  if (raw[2] != 0 || raw[3] != 0) throw SigningError("the minisign key is password-protected");
  MinisignKey key;
  // The offset is the sum of the fields before it: 2+2+2+32+8+8 = 54; the secret follows at 62.
  std::memcpy(key.key_id, raw.data() + 54, 8);
  std::memcpy(key.secret, raw.data() + 62, 64);
  // Unencrypted keys carry no checksum; the secret key must hold the public key of its own seed.
  unsigned char public_key[crypto_sign_PUBLICKEYBYTES], secret_key[crypto_sign_SECRETKEYBYTES];
  // The first 32 bytes of the secret are the seed. The public key derived from it must equal the
  // last 32 bytes, which reveals a damaged file.
  crypto_sign_seed_keypair(public_key, secret_key, key.secret);
  if (std::memcmp(public_key, key.secret + 32, sizeof public_key) != 0)
    throw SigningError("the minisign key is damaged");
  return key;
}

std::string minisign_signature(const MinisignKey& key, const std::string& data, const std::string& trusted_comment) {
  unsigned char prehash[64];
  crypto_generichash(prehash, sizeof prehash, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                     nullptr, 0);
  // Algorithm mark, key id and signature, 74 bytes in all; the signature therefore starts at
  // offset 10.
  unsigned char block[2 + 8 + 64];
  std::memcpy(block, "ED", 2);
  std::memcpy(block + 2, key.key_id, 8);
  crypto_sign_detached(block + 10, nullptr, prehash, sizeof prehash, key.secret);
  // The second signature covers the first one followed by the comment, so a comment cannot be
  // moved to another signature unnoticed.
  std::string global_input(reinterpret_cast<const char*>(block + 10), 64);
  global_input += trusted_comment;
  unsigned char global[64];
  crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(global_input.data()),
                       global_input.size(), key.secret);
  // The format has four lines in this order, so a line break inside trusted_comment would spoil
  // the file.
  return "untrusted comment: signature from the Kivora stand-in service\n" + to_base64(block, sizeof block) +
         "\ntrusted comment: " + trusted_comment + "\n" + to_base64(global, sizeof global) + "\n";
}

}  // namespace kivora::service
