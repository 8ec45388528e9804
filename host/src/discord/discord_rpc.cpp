/*
 * Passes updates to the client one at a time under the lock, or answers kNotInitialized without
 * one.
 */
#include "discord/discord_rpc.h"

namespace kivora::discord {

std::optional<std::string> DiscordRPC::update(const Activity& activity) {
  std::lock_guard lock(mutex_);
  if (!client_) return std::string(kNotInitialized);
  return client_->set_activity(activity);
}

}  // namespace kivora::discord
