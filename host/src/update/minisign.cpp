/*
 * Decodes a public key and a signature file from text and checks a file's hash against them with
 * libsodium. A caller parses the key, feeds the file's bytes to a PrehashState in order, and
 * passes the finished hash to verify_prehashed; verify_signature runs those hash steps itself for
 * data held in memory. Keys and signatures go through the same Base64 and line helpers, and
 * failures come back as Russian texts in the Result. The comment that a successful check returns
 * can then be searched for a file name.
 */
#include "update/minisign.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace kivora::update {
namespace {

// A two-byte algorithm tag, an eight-byte key id, then the key: 42 bytes. The signature block has
// the same prefix and is 74 bytes, so the payload starts at byte 10 in both.
constexpr size_t kKeyBlock = 2 + 8 + 32;
constexpr size_t kSignatureBlock = 2 + 8 + 64;

bool from_base64(std::string_view text, std::vector<unsigned char>& out) {
  out.assign(text.size(), 0);
  size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium stops at the first character it cannot decode and still
  // reports success, so the end must be compared too, or trailing junk would pass. The buffer is
  // large enough because four characters give at most three bytes.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return false;
  out.resize(length);
  return true;
}

std::string_view trim_line(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  return line;
}

// The views point into `text`, which must outlive them. A final newline adds no empty line:
// "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    lines.push_back(trim_line(text.substr(0, end)));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

Result<PublicKey> key_from_line(std::string_view line) {
  std::vector<unsigned char> raw;
  if (!from_base64(line, raw) || raw.size() != kKeyBlock || std::memcmp(raw.data(), "Ed", 2) != 0)
    return Result<PublicKey>::failure("Открытый ключ обновлений повреждён");
  PublicKey key;
  std::memcpy(key.key_id.data(), raw.data() + 2, 8);
  std::memcpy(key.key.data(), raw.data() + 10, 32);
  return Result<PublicKey>::success(key);
}

}  // namespace

Result<PublicKey> parse_public_key(std::string_view configured) {
  std::vector<unsigned char> raw;
  if (!from_base64(trim_line(configured), raw)) return Result<PublicKey>::failure("Открытый ключ обновлений повреждён");
  // A bare key line decodes straight to 42 bytes. Any other length is taken as the text of a key
  // file, whose second line is Base64 again.
  if (raw.size() == kKeyBlock) return key_from_line(trim_line(configured));
  std::string file(raw.begin(), raw.end());
  auto lines = lines_of(file);
  if (lines.size() < 2 || lines[0].rfind("untrusted comment:", 0) != 0)
    return Result<PublicKey>::failure("Открытый ключ обновлений повреждён");
  return key_from_line(lines[1]);
}

Result<std::string> decode_signature_field(std::string_view base64) {
  std::vector<unsigned char> raw;
  if (!from_base64(trim_line(base64), raw)) return Result<std::string>::failure("Подпись обновления повреждена");
  return Result<std::string>::success(std::string(raw.begin(), raw.end()));
}

PrehashState::PrehashState() {
  // No key is mixed in, and the length set here must equal the one passed to
  // crypto_generichash_final.
  crypto_generichash_init(&state_, nullptr, 0, Prehash().size());
}

void PrehashState::update(std::string_view bytes) {
  crypto_generichash_update(&state_, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Ends the computation: the state takes no more update() or finish() calls afterwards.
Prehash PrehashState::finish() {
  Prehash hash;
  crypto_generichash_final(&state_, hash.data(), hash.size());
  return hash;
}

Result<std::string> verify_signature(const PublicKey& key, std::string_view data, std::string_view signature_file) {
  PrehashState state;
  state.update(data);
  return verify_prehashed(key, state.finish(), signature_file);
}

std::optional<std::string> trusted_file_name(std::string_view trusted_comment) {
  constexpr std::string_view kFile = "file:";
  while (true) {
    const size_t tab = trusted_comment.find('\t');
    std::string_view field = trusted_comment.substr(0, tab);
    // The first match wins: "timestamp:1\tfile:a.tar.gz" fails on the first field and answers
    // "a.tar.gz" from the second.
    if (field.rfind(kFile, 0) == 0) return std::string(field.substr(kFile.size()));
    if (tab == std::string_view::npos) return std::nullopt;
    trusted_comment.remove_prefix(tab + 1);
  }
}

Result<std::string> verify_prehashed(const PublicKey& key, const Prehash& prehash, std::string_view signature_file) {
  using R = Result<std::string>;
  auto lines = lines_of(signature_file);
  constexpr std::string_view kTrusted = "trusted comment: ";
  if (lines.size() < 4 || lines[0].rfind("untrusted comment:", 0) != 0 || lines[2].rfind(kTrusted, 0) != 0)
    return R::failure("Подпись обновления повреждена");
  std::vector<unsigned char> block, global;
  if (!from_base64(lines[1], block) || block.size() != kSignatureBlock || !from_base64(lines[3], global) ||
      global.size() != crypto_sign_BYTES)
    return R::failure("Подпись обновления повреждена");
  if (std::memcmp(block.data(), "Ed", 2) == 0) return R::failure("Подпись обновления в устаревшем формате не принимается");
  if (std::memcmp(block.data(), "ED", 2) != 0) return R::failure("Подпись обновления в неизвестном формате");
  // The id only gives a wrong key its own message; the proof is the signature check below.
  if (std::memcmp(block.data() + 2, key.key_id.data(), 8) != 0) return R::failure("Обновление подписано другим ключом");

  const unsigned char* signature = block.data() + 10;
  if (crypto_sign_verify_detached(signature, prehash.data(), prehash.size(), key.key.data()) != 0)
    return R::failure("Подпись обновления не совпадает с пакетом");

  // The global signature covers the 64 signature bytes followed by the comment without its prefix,
  // which ties the comment to this one signature.
  std::string signed_comment(reinterpret_cast<const char*>(signature), crypto_sign_BYTES);
  const std::string_view comment = lines[2].substr(kTrusted.size());
  signed_comment += comment;
  if (crypto_sign_verify_detached(global.data(), reinterpret_cast<const unsigned char*>(signed_comment.data()),
                                  signed_comment.size(), key.key.data()) != 0)
    return R::failure("Доверенный комментарий подписи обновления не прошёл проверку");
  return R::success(std::string(comment));
}

}  // namespace kivora::update
