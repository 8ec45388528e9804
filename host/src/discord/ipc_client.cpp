/*
 * Walks the candidate sockets under one shared deadline and keeps the first connection whose
 * handshake reaches READY. After that, set_activity sends commands over it; a failed write is
 * reported to the caller and the connection is not reopened.
 */
#include "discord/ipc_client.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "discord/nonce.h"

namespace kivora::discord {
namespace {

bool is_ready(const std::string& json) {
  // Malformed JSON gives a discarded value, for which is_object is false, so value is not called
  // on it.
  auto message = nlohmann::json::parse(json, nullptr, false);
  return message.is_object() && message.value("cmd", "") == "DISPATCH" &&
         message.value("evt", "") == "READY";
}

// Sends the handshake and waits for READY, answering pings meanwhile.
bool handshake(IpcConnection& connection, const std::string& client_id,
               IpcConnection::Deadline deadline) {
  const nlohmann::ordered_json hello = {{"v", 1}, {"client_id", client_id}};
  // send answers an error text, so a value here means failure.
  if (connection.send(Opcode::Handshake, hello.dump())) return false;
  while (auto frame = connection.receive(deadline)) {
    switch (frame->opcode) {
      case Opcode::Frame:
        if (is_ready(frame->json)) return true;
        break;
      case Opcode::Ping:
        if (connection.send(Opcode::Pong, frame->json)) return false;
        break;
      case Opcode::Close:
        return false;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<IpcClient> IpcClient::connect(const std::string& client_id,
                                              std::chrono::milliseconds budget,
                                              const EnvLookup& env) {
  // The budget covers all candidates together: with 300 ms, a first socket that accepts but stays
  // silent uses it up and the search ends there.
  const auto deadline = std::chrono::steady_clock::now() + budget;
  for (const std::string& path : ipc_socket_candidates(env)) {
    if (std::chrono::steady_clock::now() >= deadline) break;
    auto connection = IpcConnection::open(path);
    if (!connection) continue;
    if (handshake(*connection, client_id, deadline)) {
      return std::unique_ptr<IpcClient>(new IpcClient(std::move(*connection)));
    }
  }
  return nullptr;
}

std::optional<std::string> IpcClient::set_activity(const Activity& activity) {
  // After the handshake, this is where incoming frames are read. Without it, pings would go
  // unanswered and Discord's replies would pile up in the socket.
  connection_.drain();
  return connection_.send(Opcode::Frame,
                          set_activity_command(static_cast<int>(::getpid()), activity, uuid_v4()));
}

}  // namespace kivora::discord
