// The update manifest names a package whose signature Debian's minisign accepts.

#include <sodium.h>

#include <cstdlib>
#include <fstream>

#include "service_fixture.h"

namespace kivora::service::testing {
namespace {

using nlohmann::json;

class UpdateManifest : public ServiceTest {};

// Returns the raw wait status from std::system, so callers compare it only with zero: a bad
// signature and a command that cannot run both come back non-zero. The paths sit inside single
// quotes in the shell command, so they must not contain a single quote themselves.
int minisign_verify(const std::string& package, const std::string& signature) {
  std::string command = std::string(KIVORA_MINISIGN) + " -V -q -p '" + KIVORA_UPDATE_PUBLIC_KEY_FILE + "' -m '" +
                        package + "' -x '" + signature + "' >/dev/null 2>&1";
  return std::system(command.c_str());
}

// Base64 yields at most three bytes per four characters, so a buffer as long as the text always
// fits and is then cut to the decoded length. No characters are ignored, so even a stray newline
// makes decoding fail and gives an empty string.
std::string from_base64(const std::string& text) {
  std::string out(text.size(), '\0');
  size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return {};
  out.resize(length);
  return out;
}

TEST_F(UpdateManifest, OfferedVersionIsSignedForMinisign) {
  auto initial = service().get("/update/rerod/linux/x86_64/manifest.json").json();
  EXPECT_EQ(initial["version"], "0.5.3");

  ASSERT_EQ(service().request("PUT", "/test-control/update", R"({"version":"0.6.0","notes":"Новые серии"})").status, 200);
  auto manifest = service().get("/update/rerod/linux/x86_64/manifest.json").json();
  EXPECT_EQ(manifest["version"], "0.6.0");
  EXPECT_EQ(manifest["notes"], "Новые серии");
  EXPECT_TRUE(manifest["pub_date"].is_string());
  ASSERT_TRUE(manifest["platforms"].contains("linux-x86_64"));
  const auto& platform = manifest["platforms"]["linux-x86_64"];
  std::string url = platform["url"];
  // With a start position of 0, rfind matches only at the beginning, so this is a prefix check. It
  // makes the substr below leave just the path.
  ASSERT_EQ(url.rfind(service().base(), 0), 0u);
  auto package = service().get(url.substr(service().base().size()));
  ASSERT_EQ(package.status, 200);
  auto signature = from_base64(platform["signature"]);
  ASSERT_NE(signature.find("trusted comment: "), std::string::npos);
  EXPECT_NE(signature.find("hashed"), std::string::npos);

  // mkdtemp overwrites the X characters in place, so this must be a writable array.
  char pattern[] = "/tmp/kivora-update-test-XXXXXX";
  std::string dir = mkdtemp(pattern);
  // Each temporary stream closes at the end of its statement, which flushes the file before
  // minisign reads it.
  std::ofstream(dir + "/package.tar.gz", std::ios::binary) << package.body;
  std::ofstream(dir + "/package.minisig", std::ios::binary) << signature;
  EXPECT_EQ(minisign_verify(dir + "/package.tar.gz", dir + "/package.minisig"), 0);

  auto tampered = package.body;
  // Flips one bit and keeps the size, while the signature file stays as it was. The zero result
  // above shows that the command does run, so a failure here points to the changed byte.
  tampered[tampered.size() / 2] ^= 0x01;
  std::ofstream(dir + "/package.tar.gz", std::ios::binary | std::ios::trunc) << tampered;
  EXPECT_NE(minisign_verify(dir + "/package.tar.gz", dir + "/package.minisig"), 0);
  std::system(("rm -rf '" + dir + "'").c_str());

  EXPECT_TRUE(service().get("/update/rerod/darwin/x86_64/manifest.json").json()["platforms"].contains("darwin-x86_64"));
}

TEST_F(UpdateManifest, PackageCanBeServedTamperedOrCutShort) {
  ASSERT_EQ(service().request("PUT", "/test-control/update", R"({"version":"0.6.0"})").status, 200);
  std::string url = service().get("/update/rerod/linux/x86_64/manifest.json").json()["platforms"]["linux-x86_64"]["url"];
  auto path = url.substr(service().base().size());
  auto good = service().get(path).body;
  ASSERT_GT(good.size(), 100u);

  ASSERT_EQ(service().request("PUT", "/test-control/update", R"({"version":"0.6.0","package":"tampered"})").status, 200);
  auto tampered = service().get(path);
  // Must hold before the loop, which indexes both bodies by the length of the good one.
  ASSERT_EQ(tampered.body.size(), good.size());
  size_t differing = 0;
  for (size_t i = 0; i < good.size(); ++i) differing += good[i] != tampered.body[i];
  EXPECT_EQ(differing, 1u);

  ASSERT_EQ(service().request("PUT", "/test-control/update", R"({"version":"0.6.0","package":"truncated"})").status, 200);
  auto cut = service().raw_get(path);
  EXPECT_EQ(cut.status, 200);
  // Integer division rounds down, so a 101-byte package would be cut to 50 bytes. The status stays
  // 200, so only the body reveals the cut.
  EXPECT_EQ(cut.body, good.substr(0, good.size() / 2));

  EXPECT_EQ(service().request("PUT", "/test-control/update", R"({"version":"0.6.0","package":"broken"})").status, 400);
}

}  // namespace
}  // namespace kivora::service::testing
