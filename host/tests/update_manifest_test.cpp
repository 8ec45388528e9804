/*
 * Checks which manifest texts are accepted and what is read from them. One good manifest serves as
 * the base: the tests read it whole, damage a single member at a time, or add a member to reach
 * the size and depth limits. Since the rest stays valid, the outcome depends on the one change.
 */
#include "update/manifest.h"

#include <gtest/gtest.h>

namespace kivora::update {
namespace {

using nlohmann::json;

json good_manifest() {
  return json::parse(R"({
    "version": "0.6.0", "notes": "Новые серии", "pub_date": "2026-12-01T10:00:00Z",
    "platforms": {"linux-x86_64": {"url": "https://update.kivora.net/packages/kivora_0.6.0.tar.gz",
                                   "signature": "c2lnbmF0dXJl"}}})");
}

TEST(UpdateManifestFields, ValidManifestGivesItsMembersAndRecord) {
  // The key built here must equal "linux-x86_64", the name of the entry in the manifest, or
  // parsing would find no platform.
  auto parsed = parse_manifest(good_manifest().dump(), platform_key("linux", "x86_64"));
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(parsed.value().version, "0.6.0");
  EXPECT_EQ(parsed.value().date, "2026-12-01T10:00:00Z");
  EXPECT_EQ(parsed.value().notes, "Новые серии");
  EXPECT_EQ(parsed.value().url, "https://update.kivora.net/packages/kivora_0.6.0.tar.gz");
  EXPECT_EQ(parsed.value().signature, "c2lnbmF0dXJl");
  // The record must rebuild the whole document, including the platform entry the address and
  // signature came from.
  EXPECT_EQ(manifest_record(parsed.value()), good_manifest());
  // The base address ends in a slash, and the result must not double it.
  EXPECT_EQ(manifest_address("https://update.kivora.net/", "darwin", "x86_64"),
            "https://update.kivora.net/rerod/darwin/x86_64/manifest.json");
}

TEST(UpdateManifestFields, IncompleteOrMistypedManifestsAreRefused) {
  struct Case {
    const char* what;
    std::function<void(json&)> damage;
  };
  const Case cases[] = {
      {"no version", [](json& m) { m.erase("version"); }},
      {"numeric version", [](json& m) { m["version"] = 6; }},
      {"version not semantic", [](json& m) { m["version"] = "0.6"; }},
      {"no notes", [](json& m) { m.erase("notes"); }},
      {"notes not text", [](json& m) { m["notes"] = json::array(); }},
      {"no date", [](json& m) { m.erase("pub_date"); }},
      {"date not text", [](json& m) { m["pub_date"] = 1765000000; }},
      {"no platforms", [](json& m) { m.erase("platforms"); }},
      {"platforms a list", [](json& m) { m["platforms"] = json::array(); }},
      {"no entry for this platform", [](json& m) { m["platforms"] = {{"darwin-x86_64", m["platforms"]["linux-x86_64"]}}; }},
      {"entry not an object", [](json& m) { m["platforms"]["linux-x86_64"] = "x"; }},
      {"no url", [](json& m) { m["platforms"]["linux-x86_64"].erase("url"); }},
      {"url not web", [](json& m) { m["platforms"]["linux-x86_64"]["url"] = "file:///etc/passwd"; }},
      {"url plain http to a remote host", [](json& m) { m["platforms"]["linux-x86_64"]["url"] = "http://update.kivora.net/p.tar.gz"; }},
      {"no signature", [](json& m) { m["platforms"]["linux-x86_64"].erase("signature"); }},
      {"signature not text", [](json& m) { m["platforms"]["linux-x86_64"]["signature"] = 1; }},
  };
  for (const auto& c : cases) {
    // Each row damages a fresh copy, so changes don't add up.
    json manifest = good_manifest();
    c.damage(manifest);
    auto parsed = parse_manifest(manifest.dump(), "linux-x86_64");
    EXPECT_FALSE(parsed.ok()) << c.what;
  }
  EXPECT_FALSE(parse_manifest("not json", "linux-x86_64").ok());
  // Valid JSON is not enough: the top level must be an object.
  EXPECT_FALSE(parse_manifest("[]", "linux-x86_64").ok());
}

// A valid manifest with `extra` as one more member's value.
std::string manifest_with(const std::string& extra) {
  std::string text = good_manifest().dump();
  // Drops the closing brace and adds the member after it: an extra of "0" ends the text with
  // ,"extra":0}. The value must already be JSON text.
  return text.substr(0, text.size() - 1) + ",\"extra\":" + extra + "}";
}

// nested(2) gives [[]]. The manifest's own object adds one more level, so nested(63) makes 64 in
// all.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(UpdateManifestFields, SizeAndDepthAreLimitedBeforeParsing) {
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
  };
  // Trailing spaces are legal JSON, so padding changes only the size. Dropping base.size()
  // characters from a full-size padding fills the text exactly to the limit; dropping one fewer
  // goes one byte over. For a 300-byte base and a limit of 1000, that is 700 or 701 spaces.
  const std::string padding(kMaxManifestBytes, ' ');
  const std::string base = manifest_with("0");
  const Case cases[] = {
      {"63 levels inside the document (64 in all)", manifest_with(nested(63)), true},
      {"64 levels inside the document (65 in all)", manifest_with(nested(64)), false},
      {"30 000 levels", manifest_with(nested(30000)), false},
      {"brackets inside a text do not count", manifest_with("\"" + nested(200) + "\""), true},
      {"exactly the largest size", base + padding.substr(base.size()), true},
      {"one byte more", base + padding.substr(base.size() - 1), false},
  };
  for (const auto& c : cases) {
    auto parsed = parse_manifest(c.text, "linux-x86_64");
    EXPECT_EQ(parsed.ok(), c.accepted) << c.what << (parsed.ok() ? "" : ": " + parsed.error());
  }
}

}  // namespace
}  // namespace kivora::update
