#pragma once
// Which addresses the page may hand to the system's default handler.
#include <string>
#include <string_view>
#include <vector>

namespace kivora {

struct OpenerScope {
  std::string site_host;         // e.g. "https://kivora.net"
  std::string mirror_site_host;  // e.g. "https://kivora.org"
};

// "mailto:", "tel:", "http://" and "https://" addresses.
bool may_open_url(std::string_view url);

// Only addresses below the site host or the mirror site host.
bool may_open_path(std::string_view path, const OpenerScope& scope);

// Whether an address belongs to one of the client's own origins (e.g. "app://kivora").
bool is_own_address(std::string_view url, const std::vector<std::string>& own_origins);

// How the viewer followed a link: in the window, or as the browser opens a new tab (a link for a
// new window, or one clicked with Control or Shift held).
enum class LinkClick { InWindow, NewTab };

// What a link followed in the window does: the window stays on the client's own origins, so a
// link elsewhere opens outside or goes nowhere. A new-tab click opens any http(s) address in the
// browser; in the window only addresses under the opener's path rules open outside. A mailto or
// tel address opens under its address rules; every other scheme goes nowhere.
enum class LinkAction { Follow, OpenOutside, Refuse };
LinkAction link_action(std::string_view url, const std::vector<std::string>& own_origins,
                       const OpenerScope& scope, LinkClick click);

}  // namespace kivora
