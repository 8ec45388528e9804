#pragma once
// The update host's manifest: where it lives for this platform and what a valid one holds.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "update/semver.h"

namespace kivora::update {

// A manifest is a few hundred bytes; anything beyond this is not read.
inline constexpr std::size_t kMaxManifestBytes = std::size_t{1} << 20;

// "<update host>rerod/<target>/<arch>/manifest.json"; the host address ends with "/".
std::string manifest_address(std::string_view update_host, std::string_view target, std::string_view arch);

// The key of this platform's entry: "<target>-<arch>", e.g. "linux-x86_64".
std::string platform_key(std::string_view target, std::string_view arch);

// The validated members of a manifest; the document itself is not kept.
struct Manifest {
  std::string version;
  SemVer semver;
  std::string date;
  std::string notes;
  std::string platform;   // the key of this platform's entry
  std::string url;        // the package's address
  std::string signature;  // the Base64 text of the package's minisign signature file
};

// The manifest when every member is present with its type: `version` (a semantic version),
// `notes`, `pub_date`, and in `platforms` the entry `platform` with `url` (an address updates may
// come from, see update_address.h) and `signature` texts. A text longer than kMaxManifestBytes or
// nested deeper than kMaxJsonDepth is not parsed. Otherwise a Russian text naming what is wrong.
Result<Manifest> parse_manifest(std::string_view text, std::string_view platform);

// The manifest record as the client sees it, rebuilt from the validated members only.
nlohmann::json manifest_record(const Manifest& manifest);

}  // namespace kivora::update
