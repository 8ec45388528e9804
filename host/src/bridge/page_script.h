#pragma once
// The script the host puts into the client's document before any of the client's own scripts:
// it defines `window.kivoraHost`, forwards console lines and makes drag regions move the window.
#include <string>
#include <string_view>

#include "bridge/command.h"

namespace kivora::bridge {

inline constexpr std::string_view kRequestHandler = "kivora";
inline constexpr std::string_view kConsoleHandler = "kivoraConsole";
inline constexpr std::string_view kDeliverFunction = "__kivoraDeliver";
inline constexpr std::string_view kDragRegionAttribute = "data-kivora-drag-region";

// `secret` proves that a request comes from this script; `config` is handed to the page as is.
std::string page_script(const std::string& secret, std::string_view os_type, const Json& config);

// The script that hands a batch of event deliveries (a JSON list text) to the page.
std::string delivery_script(const std::string& batch);

}  // namespace kivora::bridge
