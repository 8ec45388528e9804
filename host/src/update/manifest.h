#pragma once
// The update host's manifest: where it lives for this platform and what a valid one holds.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/result.h"
#include "update/semver.h"

namespace kivora::update {

// "<update host>rerod/<target>/<arch>/manifest.json"; the host address ends with "/".
std::string manifest_address(std::string_view update_host, std::string_view target, std::string_view arch);

// The key of this platform's entry: "<target>-<arch>", e.g. "linux-x86_64".
std::string platform_key(std::string_view target, std::string_view arch);

struct Manifest {
  std::string version;
  SemVer semver;
  std::string date;
  std::string notes;
  std::string url;        // the package's address
  std::string signature;  // the Base64 text of the package's minisign signature file
  nlohmann::json raw;     // the whole document as received
};

// The manifest when every member is present with its type: `version` (a semantic version),
// `notes`, `pub_date`, and in `platforms` the entry `platform` with `url` (http or https) and
// `signature` texts. Otherwise a Russian text naming what is wrong.
Result<Manifest> parse_manifest(std::string_view text, std::string_view platform);

}  // namespace kivora::update
