#pragma once
#include <string>

#include "bridge/dispatcher.h"
#include "opener/url_policy.h"

namespace kivora::gtk {

// Opening addresses with the system's default handler, for the page's requests.
void register_opener_operations(bridge::Dispatcher& dispatcher, const OpenerScope& scope);

// Hands an address to the system's default handler; on failure `error_text` says why.
bool open_outside(const std::string& uri, std::string& error_text);

}  // namespace kivora::gtk
