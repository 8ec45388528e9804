#pragma once
// Case-insensitive matching of user-typed text: Unicode case folding (Latin and Cyrillic alike).

#include <optional>
#include <string>

namespace kivora::service {

// The folded form of valid UTF-8 text ("Ёж" and "ЕЖ" both give "еж"); nullopt for invalid UTF-8.
std::optional<std::string> fold_text(const std::string& text);

}  // namespace kivora::service
