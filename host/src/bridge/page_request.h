#pragma once
// Tells the client's own document apart from anything else that can reach the bridge (a frame of
// another origin inside the page, a page the view was navigated to).
#include <string>
#include <string_view>
#include <vector>

#include "base/json_nesting.h"
#include "base/result.h"
#include "bridge/command.h"

namespace kivora::bridge {

struct PageRequest {
  std::string command;
  Json args;
};

inline constexpr std::string_view kNotOwnDocument = "request refused: not from the application's own document";
inline constexpr std::string_view kArgsNotJson =
    "invalid args: not valid JSON text (a text with a lone UTF-16 surrogate?)";
// Deeper arguments are refused before they are parsed.
inline constexpr int kMaxArgumentDepth = kMaxJsonDepth;
inline constexpr std::string_view kArgsTooDeep = "invalid args: nested more than 64 levels deep";

// The scheme, host and port of an address ("app://kivora/index.html" → "app://kivora").
std::string origin_of(std::string_view uri);

// Whether a message carries the script's secret while the view shows one of the client's own
// origins.
bool is_from_own_document(const Json& message, const std::string& secret, std::string_view document_uri,
                          const std::vector<std::string>& own_origins);

// Accepts a request only when it comes from the client's own document; its `args` member is the
// arguments' JSON text.
Result<PageRequest> read_page_request(const Json& message, const std::string& secret,
                                      std::string_view document_uri,
                                      const std::vector<std::string>& own_origins);

}  // namespace kivora::bridge
