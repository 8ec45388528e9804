#pragma once
// DiscordRPC: the Discord IPC client made once at start (or none), behind its lock.
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "discord/activity.h"
#include "discord/ipc_client.h"

namespace kivora::discord {

// How long the start-up connection may wait for Discord's READY, so that a Discord that accepts
// but never answers cannot hold the window back.
inline constexpr std::chrono::milliseconds kStartConnectBudget{300};

inline constexpr const char* kNotInitialized = "Discord RPC client is not initialized";

class DiscordRPC {
 public:
  explicit DiscordRPC(std::unique_ptr<IpcClient> client) : client_(std::move(client)) {}

  // Replaces the shown activity; answers the error text, or nothing once written.
  std::optional<std::string> update(const Activity& activity);

 private:
  std::mutex mutex_;
  std::unique_ptr<IpcClient> client_;
};

}  // namespace kivora::discord
