#pragma once
// Decoding of application/x-www-form-urlencoded text: request queries and posted forms alike.

#include <map>
#include <string>

namespace kivora::service {

// The decoded values of `text` (a later value of a name replaces an earlier one), or HttpError
// 400 with `malformed` as its message when an escape is invalid.
std::map<std::string, std::string> form_values(const std::string& text, const std::string& malformed);

}  // namespace kivora::service
