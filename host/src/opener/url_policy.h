#pragma once
// Which addresses the page may hand to the system's default handler.
#include <string>
#include <string_view>

namespace kivora {

struct OpenerScope {
  std::string site_host;         // e.g. "https://kivora.net"
  std::string mirror_site_host;  // e.g. "https://kivora.org"
};

// "mailto:", "tel:", "http://" and "https://" addresses.
bool may_open_url(std::string_view url);

// Only addresses below the site host or the mirror site host.
bool may_open_path(std::string_view path, const OpenerScope& scope);

// Whether a link clicked in the page leaves it for the system's handler: its scheme is http,
// https, mailto or tel and it is not of the page's own origin.
bool is_external_link(std::string_view url, std::string_view own_origin);

}  // namespace kivora
