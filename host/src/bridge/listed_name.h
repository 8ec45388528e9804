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

// A name of one of the lists; a distinct type per list.
template <const auto& List>
class ListedName {
 public:
  consteval ListedName(const char* text) : text_(text) {
    if (!detail::listed_in(List, text_)) detail::not_in_config_bridge_json();
  }
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

// A host command ("read_json").
using CommandName = ListedName<listed::kCommands>;
// A stock-service operation ("window.minimize"), granted or refused.
using OperationName = ListedName<listed::kOperations>;
// An event the host sends to the page ("window://state").
using EventName = ListedName<listed::kHostEvents>;

}  // namespace kivora::bridge
