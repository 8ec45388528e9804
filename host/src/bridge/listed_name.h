#pragma once
// Names the host answers or sends, checked at compile time against the bridge's one list
// (config/bridge.json): a handler, a grant or an event whose name is not listed does not build.
#include <algorithm>
#include <string>
#include <string_view>

#include "bridge_names.h"

namespace kivora::bridge {

namespace detail {
template <typename List, typename Name>
consteval bool listed_in(const List& list, Name name) {
  return std::ranges::any_of(list, [name](const auto& entry) {
    if constexpr (requires { entry.name; }) {
      return entry.name == name;
    } else {
      return entry == name;
    }
  });
}
// Called only when a name is not listed: the compiler stops at it.
void not_in_config_bridge_json();
}  // namespace detail

// A host command ("read_json").
class CommandName {
 public:
  consteval CommandName(const char* text) : text_(text) {
    if (!detail::listed_in(listed::kCommands, text_)) detail::not_in_config_bridge_json();
  }
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

// A stock-service operation ("window.minimize"), granted or refused.
class OperationName {
 public:
  consteval OperationName(const char* text) : text_(text) {
    if (!detail::listed_in(listed::kOperations, text_)) detail::not_in_config_bridge_json();
  }
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

// An event the host sends to the page ("window://state").
class EventName {
 public:
  consteval EventName(const char* text) : text_(text) {
    if (!detail::listed_in(listed::kHostEvents, text_)) detail::not_in_config_bridge_json();
  }
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

}  // namespace kivora::bridge
