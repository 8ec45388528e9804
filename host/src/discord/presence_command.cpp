#include "discord/presence_command.h"

namespace kivora::discord {
namespace {

const std::string* text_argument(const bridge::Json& args, const char* name) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(name);
  if (it == args.end() || !it->is_string()) return nullptr;
  return it->get_ptr<const std::string*>();
}

}  // namespace

void add_presence_command(bridge::Dispatcher& dispatcher, DiscordRPC& rpc, std::string large_text) {
  dispatcher.add_command(
      "update_rich_presence",
      [&rpc, large_text = std::move(large_text)](const bridge::Json& args, const bridge::Reply& reply) {
        Activity activity;
        activity.large_text = large_text;
        for (auto [name, field] : {std::pair{"details", &activity.details},
                                   std::pair{"stateText", &activity.state},
                                   std::pair{"largeImage", &activity.large_image}}) {
          const std::string* value = text_argument(args, name);
          if (value == nullptr) {
            reply.fail(std::string("update_rich_presence needs the text argument ") + name);
            return;
          }
          *field = *value;
        }
        if (auto error = rpc.update(activity)) {
          reply.fail(*error);
          return;
        }
        reply.ok();
      });
}

}  // namespace kivora::discord
