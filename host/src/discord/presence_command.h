#pragma once
// The host command update_rich_presence {details, stateText, largeImage}.
#include <string>

#include "bridge/dispatcher.h"
#include "discord/discord_rpc.h"

namespace kivora::discord {

// `large_text` is the fixed caption of the large image, the same for every update.
void register_presence_command(bridge::Dispatcher& dispatcher, DiscordRPC& rpc, std::string large_text);

}  // namespace kivora::discord
