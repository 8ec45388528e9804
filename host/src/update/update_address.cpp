/*
 * Decides by text alone, without resolving names, whether an address is acceptable, and cuts the
 * file name out of one. For plain http, allowed_update_address isolates the part between the
 * scheme and the path, and loopback_host splits it into host and port and tests each.
 */
#include "update/update_address.h"

#include <algorithm>
#include <cctype>

namespace kivora::update {
namespace {

// Only `text` is folded to lower case; `prefix` must be given in lower case.
bool starts_with_lowercase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool all_digits(std::string_view text) {
  // The three-digit limit also keeps std::stoi below from throwing on a huge number.
  return !text.empty() && text.size() <= 3 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// 127.a.b.c with every part a number from 0 to 255.
bool loopback_ipv4(std::string_view host) {
  int parts = 0;
  bool first_is_127 = false;
  while (true) {
    const size_t dot = host.find('.');
    std::string_view part = host.substr(0, dot);
    if (!all_digits(part) || std::stoi(std::string(part)) > 255) return false;
    if (parts == 0) first_is_127 = part == "127";
    ++parts;
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  // Shortened forms such as "127.1" are refused, as they have fewer than four parts.
  return parts == 4 && first_is_127;
}

bool loopback_host(std::string_view authority) {
  // Text before an "@" is user information and not the host, so "localhost@other" would lead
  // elsewhere.
  if (authority.find('@') != std::string_view::npos) return false;
  std::string_view host = authority;
  std::string_view port;
  // Tested before the search for a colon, because this host contains colons itself.
  if (host.rfind("[::1]", 0) == 0) {
    port = host.substr(5);
    host = "[::1]";
  } else if (const size_t colon = host.find(':'); colon != std::string_view::npos) {
    port = host.substr(colon);
    host = host.substr(0, colon);
  }
  // What follows the host must be a colon and at most five digits; otherwise "[::1]x" would pass
  // as loopback.
  if (!port.empty() && (port[0] != ':' || port.size() > 6 ||
                        !std::all_of(port.begin() + 1, port.end(), [](char c) { return c >= '0' && c <= '9'; })))
    return false;
  std::string lower(host);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "localhost" || lower == "[::1]" || loopback_ipv4(lower);
}

}  // namespace

bool allowed_update_address(std::string_view address, bool loopback_http) {
  if (starts_with_lowercase(address, "https://")) return address.size() > 8;
  if (!loopback_http || !starts_with_lowercase(address, "http://")) return false;
  std::string_view rest = address.substr(7);
  // The host part ends at the first of these characters: "localhost:8080/a" leaves
  // "localhost:8080".
  return loopback_host(rest.substr(0, rest.find_first_of("/?#")));
}

std::string address_file_name(std::string_view address) {
  // Cut first, since a query may contain slashes: "a/b.tar?x=/c" gives "b.tar".
  std::string_view path = address.substr(0, address.find_first_of("?#"));
  const size_t scheme = path.find("://");
  if (scheme != std::string_view::npos) {
    path.remove_prefix(scheme + 3);
    const size_t slash = path.find('/');
    // An address with a host but no path answers "", so the host is never taken for a file name.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
  }
  const size_t last = path.rfind('/');
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

}  // namespace kivora::update
