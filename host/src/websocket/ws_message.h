#pragma once
// The WebSocket service's messages as the page sees them.
//
// websocket.connect    {url: "ws[s]://…", headers: [[name, value], …]}  → connection id (number)
// websocket.send       {id, message: {type: "Text", data: "…"} | {type: "Binary", data: [bytes]}}
// websocket.disconnect {id}  → close code 1000, reason "Disconnected by client"
//
// Event "websocket://message", one per delivery: {id, message}, where message is either a record
//   {type: "Text", data: "…"}
//   {type: "Binary" | "Ping" | "Pong", data: [bytes]}
//   {type: "Close", data: {code, reason}}
// or a text describing a failure of that connection (every such text contains "error").
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "bridge/command.h"

namespace kivora::websocket {

inline constexpr const char* kMessageEvent = "websocket://message";
inline constexpr std::uint16_t kClientCloseCode = 1000;
inline constexpr const char* kClientCloseReason = "Disconnected by client";
// The connection ended without the peer's close frame.
inline constexpr const char* kDroppedFailure =
    "WebSocket error: the connection closed without a closing handshake";

enum class Kind { Text, Binary, Ping, Pong, Close };

struct ConnectRequest {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
};

struct Outgoing {
  Kind kind;  // Text or Binary
  std::string data;
};

Result<ConnectRequest> parse_connect_args(const bridge::Json& args);
Result<Outgoing> parse_outgoing(const bridge::Json& message);

// A received Text, Binary, Ping or Pong message as its record.
bridge::Json data_record(Kind kind, std::string_view bytes);
bridge::Json close_record(std::uint16_t code, std::string_view reason);
bridge::Json delivery(long long id, bridge::Json message);

}  // namespace kivora::websocket
