#pragma once
// The value of one member of a JSON record, read without building the record.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kivora {

// The value of the member `key` of the object in `record`: null when the record is not an object
// or has no such member, or when the member's value is a list or an object. Nothing when `record`
// is not one JSON value.
std::optional<nlohmann::json> record_key(std::string_view record, const std::string& key);

}  // namespace kivora
