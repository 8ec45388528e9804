#pragma once
// The Content-Security-Policy the client's document is served with. Scripts come only from the
// app's own origin (no inline script, no eval); the page connects, plays media and shows pictures
// and frames only from the configured hosts; workers (the HLS engine's) come from blob: addresses.
// Outside sources (fall-back video origins and the outside player, whose hosts the service names
// at run time) add https: to those lists in a release build.
#include <string>

#include <nlohmann/json.hpp>

namespace kivora {

// `config` holds the configuration values; every one that is an http(s) address counts as a
// configured host.
std::string content_policy(const nlohmann::json& config, bool release);

}  // namespace kivora
