/*
 * Turns each presence command into an Activity made of three string arguments and the fixed
 * caption, and answers with success or the update's error.
 */
#include "discord/presence_command.h"

#include "bridge/arguments.h"

namespace kivora::discord {

void register_presence_command(bridge::Dispatcher& dispatcher, DiscordRPC& rpc, std::string large_text) {
  // The stored handler refers to `rpc` without owning it, so `rpc` must outlive every call.
  dispatcher.add_command(
      "update_rich_presence",
      [&rpc, large_text = std::move(large_text)](const bridge::Json& args, const bridge::Reply& reply) {
        const Activity activity{bridge::argument<std::string>(args, "details"),
                                bridge::argument<std::string>(args, "stateText"),
                                bridge::argument<std::string>(args, "largeImage"), large_text};
        if (auto error = rpc.update(activity)) {
          reply.fail(*error);
          return;
        }
        reply.ok();
      });
}

}  // namespace kivora::discord
