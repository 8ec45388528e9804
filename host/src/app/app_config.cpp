/*
 * Turns configuration text into an AppConfig. load_app_config picks the source text, and
 * parse_app_config checks it and copies four entries into typed fields. A problem found on the way
 * comes back as a failed Result with a message.
 */
#include "app/app_config.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "app/identity.h"
#include "compiled_config.h"
#include "config_keys.h"

namespace kivora {

Result<AppConfig> parse_app_config(const std::string& text) {
  // With exceptions turned off by the last argument, malformed text yields a discarded value,
  // which the next check catches.
  auto values = nlohmann::json::parse(text, nullptr, false);
  if (values.is_discarded() || !values.is_object()) {
    return Result<AppConfig>::failure("the configuration is not a JSON object");
  }
  for (auto key : config_key::kAll) {
    auto it = values.find(key);
    if (it == values.end() || !it->is_string() || it->get<std::string>().empty()) {
      return Result<AppConfig>::failure("the configuration has no " + std::string(key));
    }
  }
  AppConfig config;
  auto value_of = [&values](std::string_view key) { return values[std::string(key)].get<std::string>(); };
  config.site_host = value_of(config_key::kSiteHost);
  config.mirror_site_host = value_of(config_key::kMirrorSiteHost);
  config.discord_app_id = value_of(config_key::kDiscordAppId);
  config.discord_large_image_text = value_of(config_key::kDiscordLargeImageText);
  // Moved last, because value_of reads from `values` by reference.
  config.values = std::move(values);
  return Result<AppConfig>::success(std::move(config));
}

Result<AppConfig> load_app_config() {
  // A release build does not even look at the environment; elsewhere an unset or empty variable
  // also selects the compiled-in text.
  const char* override_path = kReleaseBuild ? nullptr : std::getenv("KIVORA_CONFIG");
  if (override_path == nullptr || *override_path == '\0') {
    return parse_app_config(std::string(kCompiledConfig));
  }
  std::ifstream file(override_path);
  if (!file) {
    return Result<AppConfig>::failure(std::string("cannot read ") + override_path);
  }
  std::stringstream text;
  text << file.rdbuf();
  return parse_app_config(text.str());
}

}  // namespace kivora
