/*
 * Builds the policy text from fixed directives and the origins of the configuration's top-level
 * string values. The set drops duplicates and sorts, so the order of the entries does not change
 * the result.
 */
#include "resources/content_policy.h"

#include <set>

#include "bridge/page_request.h"

namespace kivora {

std::string content_policy(const nlohmann::json& config, bool release) {
  std::set<std::string> origins;
  for (const auto& [key, value] : config.items()) {
    if (!value.is_string()) continue;
    const std::string text = value.get<std::string>();
    if (text.rfind("http://", 0) != 0 && text.rfind("https://", 0) != 0) continue;
    const std::string origin = bridge::origin_of(text);
    if (!origin.empty()) origins.insert(origin);
  }
  std::string hosts;
  // Each origin brings its own leading space, so an empty list adds nothing.
  for (const std::string& origin : origins) hosts += " " + origin;
  const std::string outside = release ? " https:" : "";
  // Only frame-src has no fixed source, hence 'none' when both lists are empty.
  return "default-src 'self'; script-src 'self'; worker-src 'self' blob:; style-src 'self' 'unsafe-inline'; "
         "font-src 'self' data:; img-src 'self' data: blob:" + hosts + outside +
         "; media-src 'self' blob:" + hosts + outside + "; connect-src 'self'" + hosts + outside +
         "; frame-src" + (hosts + outside).append(hosts.empty() && outside.empty() ? " 'none'" : "") + "; object-src 'none'; base-uri 'none'; form-action 'none'";
}

}  // namespace kivora
