#pragma once
// Addresses and ids the host and the client run with.
#include <string>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace kivora {

struct AppConfig {
  nlohmann::json values;  // every key, handed to the page as it is
  std::string site_host;
  std::string mirror_site_host;
  std::string discord_app_id;
  std::string discord_large_image_text;
};

// Parses a configuration document; every address and id must be present as a non-empty text.
Result<AppConfig> parse_app_config(const std::string& text);

// The compiled-in configuration, or in a non-release build the file named by KIVORA_CONFIG.
Result<AppConfig> load_app_config();

}  // namespace kivora
