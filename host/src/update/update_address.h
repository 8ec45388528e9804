#pragma once
// Which addresses the update manifest and packages may come from.
#include <string>
#include <string_view>

namespace kivora::update {

// An https:// address; with `loopback_http` also an http:// address whose host is a loopback one
// (localhost, 127.0.0.0/8, [::1]), as a development build's local update host uses.
bool allowed_update_address(std::string_view address, bool loopback_http);

// The last path segment of an address, without query or fragment ("" when the path ends in "/").
std::string address_file_name(std::string_view address);

}  // namespace kivora::update
