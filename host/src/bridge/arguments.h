#pragma once
// Reading typed members of a command's argument object; a missing or mistyped member is an
// error answered to the page, never a crash.
#include <stdexcept>
#include <string>

#include "bridge/command.h"

namespace kivora::bridge {

class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <typename T>
T argument(const Json& args, const std::string& name);

template <>
inline std::string argument<std::string>(const Json& args, const std::string& name) {
  if (!args.is_object() || !args.contains(name) || !args[name].is_string()) {
    throw ArgumentError("invalid args `" + name + "`: expected a text");
  }
  return args[name].get<std::string>();
}

template <>
inline bool argument<bool>(const Json& args, const std::string& name) {
  if (!args.is_object() || !args.contains(name) || !args[name].is_boolean()) {
    throw ArgumentError("invalid args `" + name + "`: expected a boolean");
  }
  return args[name].get<bool>();
}

template <>
inline long long argument<long long>(const Json& args, const std::string& name) {
  if (!args.is_object() || !args.contains(name) || !args[name].is_number_integer()) {
    throw ArgumentError("invalid args `" + name + "`: expected a whole number");
  }
  return args[name].get<long long>();
}

}  // namespace kivora::bridge
