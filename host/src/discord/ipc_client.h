#pragma once
// A Discord IPC client: finds the local Discord client's socket, shakes hands and waits for READY,
// then sends activities.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "discord/activity.h"
#include "discord/ipc_connection.h"
#include "discord/ipc_socket_paths.h"

namespace kivora::discord {

class IpcClient {
 public:
  // Tries every candidate socket until one answers the handshake with READY, all within `budget`;
  // nothing when no Discord client is ready in time.
  static std::unique_ptr<IpcClient> connect(const std::string& client_id,
                                            std::chrono::milliseconds budget,
                                            const EnvLookup& env = process_env);

  // Sends SET_ACTIVITY for this process; answers the write failure's description, or nothing.
  std::optional<std::string> set_activity(const Activity& activity);

 private:
  explicit IpcClient(IpcConnection connection) : connection_(std::move(connection)) {}

  IpcConnection connection_;
};

}  // namespace kivora::discord
