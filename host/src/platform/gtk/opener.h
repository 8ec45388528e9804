#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "bridge/dispatcher.h"
#include "opener/url_policy.h"

namespace kivora::gtk {

// Opening addresses with the system's default handler, for the page's requests; a file is
// revealed only inside `own_folders`.
void register_opener_operations(bridge::Dispatcher& dispatcher, const OpenerScope& scope,
                                std::vector<std::filesystem::path> own_folders);

// Hands an address to the system's default handler; on failure `error_text` says why.
bool open_outside(const std::string& uri, std::string& error_text);

}  // namespace kivora::gtk
