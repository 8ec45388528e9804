/*
 * Checks the page's JSON arguments and turns them into plain structures, and builds the JSON
 * records that go back to the page. The two parsers test the type of a value before reading it and
 * answer bad input with a failure text. In the other direction, data_record or close_record makes
 * the record and delivery puts the connection id beside it. No state is kept between calls.
 */
#include "websocket/ws_message.h"

#include <algorithm>
#include <cctype>

namespace kivora::websocket {
namespace {

using bridge::Json;

bool starts_with_scheme(const std::string& url, std::string_view scheme) {
  return url.size() > scheme.size() &&
         std::equal(scheme.begin(), scheme.end(), url.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// A header name is an HTTP token.
bool is_header_name(const std::string& name) {
  constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
  return !name.empty() && std::all_of(name.begin(), name.end(), [&](unsigned char c) {
    return std::isalnum(c) || extra.find(static_cast<char>(c)) != std::string_view::npos;
  });
}

// A header value may not end the header line early.
bool is_header_value(const std::string& value) {
  // The length 3 keeps the zero byte in the set; without it the view would end just before that
  // byte.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

const char* kind_name(Kind kind) {
  switch (kind) {
    case Kind::Text: return "Text";
    case Kind::Binary: return "Binary";
    case Kind::Ping: return "Ping";
    case Kind::Pong: return "Pong";
    case Kind::Close: return "Close";
  }
  return "";
}

}  // namespace

Result<ConnectRequest> parse_connect_args(const Json& args) {
  using R = Result<ConnectRequest>;
  if (!args.is_object() || !args.contains("url") || !args["url"].is_string()) {
    return R::failure("invalid args `url`: expected a text");
  }
  ConnectRequest request{args["url"].get<std::string>(), {}};
  if (!starts_with_scheme(request.url, "ws://") && !starts_with_scheme(request.url, "wss://")) {
    return R::failure("WebSocket address must start with ws:// or wss://: " + request.url);
  }
  if (!args.contains("headers") || !args["headers"].is_array()) {
    return R::failure("invalid args `headers`: expected a list of [name, value] pairs");
  }
  for (const Json& pair : args["headers"]) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      return R::failure("invalid args `headers`: expected a list of [name, value] pairs");
    }
    auto name = pair[0].get<std::string>();
    auto value = pair[1].get<std::string>();
    if (!is_header_name(name)) return R::failure("invalid header name: " + name);
    if (!is_header_value(value)) return R::failure("invalid value for header " + name);
    // A list of pairs keeps the order given and lets a name appear twice.
    request.headers.emplace_back(std::move(name), std::move(value));
  }
  return R::success(std::move(request));
}

Result<Outgoing> parse_outgoing(const Json& message) {
  using R = Result<Outgoing>;
  const auto refused = R::failure(
      "a WebSocket message must be {type: \"Text\", data: text} or {type: \"Binary\", data: [bytes]}");
  if (!message.is_object() || !message.contains("type") || !message.contains("data")) return refused;
  const Json& type = message["type"];
  const Json& data = message["data"];
  if (type == "Text" && data.is_string()) return R::success({Kind::Text, data.get<std::string>()});
  // A "Text" message whose data is not a string also ends here, because its type is not "Binary".
  if (type != "Binary" || !data.is_array()) return refused;
  std::string bytes;
  for (const Json& value : data) {
    // One bad element refuses the whole message: 255 becomes the byte 0xFF, while 256, -1 and 1.5
    // are refused. An empty list gives an empty binary message.
    if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 255) {
      return refused;
    }
    bytes.push_back(static_cast<char>(value.get<int>()));
  }
  return R::success({Kind::Binary, std::move(bytes)});
}

Json data_record(Kind kind, std::string_view bytes) {
  Json data;
  if (kind == Kind::Text) {
    data = std::string(bytes);
  } else {
    // Starting from an array makes empty data [] instead of null. The unsigned loop variable makes
    // byte 0xFF the number 255, not -1.
    data = Json::array();
    for (unsigned char byte : bytes) data.push_back(byte);
  }
  return {{"type", kind_name(kind)}, {"data", std::move(data)}};
}

Json close_record(std::uint16_t code, std::string_view reason) {
  return {{"type", kind_name(Kind::Close)}, {"data", {{"code", code}, {"reason", std::string(reason)}}}};
}

Json delivery(long long id, Json message) { return {{"id", id}, {"message", std::move(message)}}; }

}  // namespace kivora::websocket
