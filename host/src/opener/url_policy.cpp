/*
 * Decides what happens to an address the page wants to leave for. link_action is the full decision
 * for a followed link: own origins stay in the window, and the rest goes through may_open_path or
 * may_open_url depending on scheme and click. Those two can also be asked directly, and both
 * refuse control characters before looking at anything else.
 */
#include "opener/url_policy.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "bridge/page_request.h"

namespace kivora {
namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           // tolower is undefined for negative values, hence the casts.
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

bool has_control_characters(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool below(std::string_view path, const std::string& host) {
  // An unset host allows nothing; without this check its prefix would be a bare "/" and match any
  // absolute path.
  if (host.empty()) return false;
  std::string prefix = host;
  // The closing slash stops a longer host name that merely begins with this one. The bare host
  // without a slash after it does not match either.
  if (prefix.back() != '/') prefix += '/';
  if (!path.starts_with(prefix)) return false;
  // No way back out of the host through dot segments.
  const std::string_view rest = path.substr(prefix.size());
  // Refuses ".." anywhere in the rest, even within a name such as "a..b".
  return rest.find("..") == std::string_view::npos && rest.find('\\') == std::string_view::npos;
}

}  // namespace

bool may_open_url(std::string_view url) {
  if (has_control_characters(url)) return false;
  constexpr std::array<std::string_view, 4> kSchemes = {"mailto:", "tel:", "http://", "https://"};
  // Something must follow the scheme: "tel:" alone is refused, "tel:1" passes.
  return std::any_of(kSchemes.begin(), kSchemes.end(),
                     [&](std::string_view scheme) { return starts_with_ignoring_case(url, scheme) && url.size() > scheme.size(); });
}

bool may_open_path(std::string_view path, const OpenerScope& scope) {
  if (has_control_characters(path)) return false;
  return below(path, scope.site_host) || below(path, scope.mirror_site_host);
}

bool is_own_address(std::string_view url, const std::vector<std::string>& own_origins) {
  if (has_control_characters(url)) return false;
  // Compares whole origins for equality, not prefixes.
  const std::string origin = bridge::origin_of(url);
  return std::find(own_origins.begin(), own_origins.end(), origin) != own_origins.end();
}

LinkAction link_action(std::string_view url, const std::vector<std::string>& own_origins,
                       const OpenerScope& scope, LinkClick click) {
  if (is_own_address(url, own_origins)) return LinkAction::Follow;
  const bool web = starts_with_ignoring_case(url, "http://") || starts_with_ignoring_case(url, "https://");
  // The stricter path rule covers only web links followed in the window; mailto and tel links take
  // the other branch for either kind of click.
  const bool allowed = web && click == LinkClick::InWindow ? may_open_path(url, scope) : may_open_url(url);
  return allowed ? LinkAction::OpenOutside : LinkAction::Refuse;
}

}  // namespace kivora
