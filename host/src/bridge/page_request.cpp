/*
 * Turns a raw page message into a PageRequest, checking the sender first and the shape of the
 * command and arguments after that. The first failure ends the work, so a message from elsewhere
 * gets the same answer whatever else is wrong with it.
 */
#include "bridge/page_request.h"

#include <algorithm>
#include <cctype>

#include <sodium.h>

#include "base/json_nesting.h"

namespace kivora::bridge {

std::string origin_of(std::string_view uri) {
  const auto scheme_end = uri.find("://");
  if (scheme_end == std::string_view::npos) return {};
  const auto authority_end = uri.find_first_of("/?#", scheme_end + 3);
  std::string origin(uri.substr(0, authority_end));
  std::transform(origin.begin(), origin.end(), origin.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return origin;
}

namespace {

// sodium_memcmp takes one length for both sides, so the sizes must be equal first. An empty
// expected secret matches nothing.
bool same_secret(const std::string& given, const std::string& expected) {
  return !expected.empty() && given.size() == expected.size() &&
         sodium_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

}  // namespace

bool is_from_own_document(const Json& message, const std::string& secret, std::string_view document_uri,
                          const std::vector<std::string>& own_origins) {
  if (!message.is_object() || !message.contains("secret") || !message["secret"].is_string() ||
      !same_secret(message["secret"].get<std::string>(), secret)) {
    return false;
  }
  const std::string origin = origin_of(document_uri);
  // The comparison is exact and the origin is in lower case, so the entries of own_origins must be
  // too.
  return std::find(own_origins.begin(), own_origins.end(), origin) != own_origins.end();
}

Result<PageRequest> read_page_request(const Json& message, const std::string& secret,
                                      std::string_view document_uri,
                                      const std::vector<std::string>& own_origins) {
  using R = Result<PageRequest>;
  if (!is_from_own_document(message, secret, document_uri, own_origins)) {
    return R::failure(std::string(kNotOwnDocument));
  }
  if (!message.contains("command") || !message["command"].is_string()) {
    return R::failure("request without a command");
  }
  std::string command = message["command"].get<std::string>();
  if (!message.contains("args")) return R::success({std::move(command), Json::object()});
  // The page script sends the arguments as JSON text, so that text JSON cannot hold (a lone
  // UTF-16 surrogate from a text field) or a structure nested too deeply gets its own answer.
  if (!message["args"].is_string()) return R::failure(std::string(kArgsNotJson));
  const std::string& text = message["args"].get_ref<const std::string&>();
  if (json_nesting_depth(text) > kMaxArgumentDepth) return R::failure(std::string(kArgsTooDeep));
  // With exceptions switched off, malformed text gives a discarded value, which the next line
  // turns into an answer.
  Json args = Json::parse(text, nullptr, false);
  if (args.is_discarded()) return R::failure(std::string(kArgsNotJson));
  return R::success({std::move(command), std::move(args)});
}

}  // namespace kivora::bridge
