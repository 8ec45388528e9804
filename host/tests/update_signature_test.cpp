/*
 * Checks package signatures against a public key, using key pairs and signatures made by the
 * minisign helper. The suite creates two key pairs and one package once and shares them among its
 * tests. Helpers then replace or corrupt single lines of a good signature, so that each refusal
 * has one cause.
 */
#include "update/minisign.h"

#include <gtest/gtest.h>

#include "minisign_tool.h"
#include "temp_dir.h"

namespace kivora::update {
namespace {

using kivora::testing::base64;
using kivora::testing::MinisignKeyPair;
using kivora::testing::read_bytes;
using kivora::testing::write_bytes;

// Replaces line `index` of a signature file with `line`.
std::string with_line(const std::string& file, size_t index, const std::string& line) {
  std::vector<std::string> lines;
  std::istringstream in(file);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // Lines count from zero, and at() throws if the signature has fewer lines than expected.
  lines.at(index) = line;
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

std::string line_of(const std::string& file, size_t index) {
  std::istringstream in(file);
  std::string line;
  for (size_t i = 0; i <= index; ++i) std::getline(in, line);
  return line;
}

// The signature line's bytes with one flipped at `offset`, Base64 again.
std::string flipped_block(const std::string& line, size_t offset) {
  // Decoded bytes take less room than their Base64 text, so a buffer of the text's length is
  // enough.
  std::string raw(line.size(), '\0');
  size_t length = 0;
  sodium_base642bin(reinterpret_cast<unsigned char*>(raw.data()), raw.size(), line.data(), line.size(), nullptr,
                    &length, nullptr, sodium_base64_VARIANT_ORIGINAL);
  // Cut to the decoded length first, or the unused zeros would be encoded too. The offset must lie
  // within that length.
  raw.resize(length);
  raw[offset] ^= 0x01;
  return base64(raw);
}

class UpdateSignature : public ::testing::Test {
 protected:
  // Runs once for the suite, so the tests must treat the keys and the package as read-only.
  static void SetUpTestSuite() {
    temp = new TempDir;
    ours = new MinisignKeyPair(temp->path(), "ours");
    theirs = new MinisignKeyPair(temp->path(), "theirs");
    package = temp->path() / "kivora_0.6.0_linux_x86_64.tar.gz";
    std::string data(70000, '\0');
    // Fills the package with a repeatable pattern of values from 0 to 250: 0, 138, 25, 163 and so
    // on, starting over after 251 bytes.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7919 % 251);
    write_bytes(package, data);
  }
  static void TearDownTestSuite() {
    // The key pairs are deleted before the folder they were created in.
    delete ours;
    delete theirs;
    delete temp;
  }

  static PublicKey key() {
    auto parsed = parse_public_key(ours->configured());
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    return parsed.value();
  }

  static inline TempDir* temp = nullptr;
  static inline MinisignKeyPair* ours = nullptr;
  static inline MinisignKeyPair* theirs = nullptr;
  static inline std::filesystem::path package;
};

TEST_F(UpdateSignature, ReferenceToolSignaturesAreJudgedCaseByCase) {
  const std::string data = read_bytes(package);
  const std::string good = ours->sign(package);
  std::string flipped_data = data;
  flipped_data[flipped_data.size() / 2] ^= 0x01;
  struct Case {
    const char* what;
    std::string data, signature;
    bool accepted;
  };
  // A minisign signature line decodes to 2 bytes of algorithm, 8 of key id and 64 of signature.
  // Offset 40 therefore falls inside the signature, and the algorithm and key id still match.
  const Case cases[] = {
      {"good", data, good, true},
      {"flipped package byte", flipped_data, good, false},
      {"flipped signature byte", data, with_line(good, 1, flipped_block(line_of(good, 1), 40)), false},
      {"flipped trusted comment", data, with_line(good, 2, line_of(good, 2) + "x"), false},
      {"flipped global signature byte", data, with_line(good, 3, flipped_block(line_of(good, 3), 5)), false},
      {"another key's id", data, theirs->sign(package), false},
      {"legacy signature", data, ours->sign(package, true), false},
      {"malformed Base64", data, with_line(good, 1, "RUQ*not-base64*"), false},
      {"cut short", data, good.substr(0, good.find("trusted comment")), false},
  };
  for (const auto& c : cases) {
    auto verified = verify_signature(key(), c.data, c.signature);
    EXPECT_EQ(verified.ok(), c.accepted) << c.what << (verified.ok() ? "" : ": " + verified.error());
  }
  // Acceptance alone can't tell why a signature was refused, so these two check the exact message.
  EXPECT_EQ(verify_signature(key(), data, ours->sign(package, true)).error(),
            "Подпись обновления в устаревшем формате не принимается");
  EXPECT_EQ(verify_signature(key(), data, theirs->sign(package)).error(), "Обновление подписано другим ключом");
}

TEST_F(UpdateSignature, KeyAndSignatureFieldsAreReadInTheirConfiguredForms) {
  auto from_file = parse_public_key(ours->configured());
  // A key may be given in the configured form or as the bare key line of the public key file; both
  // must yield the same id and key.
  auto from_line = parse_public_key(line_of(read_bytes(ours->public_file), 1));
  ASSERT_TRUE(from_file.ok() && from_line.ok());
  EXPECT_EQ(from_file.value().key_id, from_line.value().key_id);
  EXPECT_EQ(from_file.value().key, from_line.value().key);
  for (const char* bad : {"", "not base64!", "RWQ", "dW50cnVzdGVkIGNvbW1lbnQ6IHgKUldR"})
    EXPECT_FALSE(parse_public_key(bad).ok()) << bad;

  const std::string good = ours->sign(package);
  // The field wraps the whole signature file in one more layer of Base64, and decoding must return
  // that file unchanged.
  auto decoded = decode_signature_field(base64(good));
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value(), good);
  EXPECT_FALSE(decode_signature_field("%%%").ok());
}

}  // namespace
}  // namespace kivora::update
