/*
 * Connects the page's event operations to the hub. Arguments are read by type, and a missing or
 * mistyped one throws ArgumentError, which the dispatcher turns into an error answer.
 */
#include "bridge/event_commands.h"

#include "bridge/arguments.h"

namespace kivora::bridge {

void register_event_operations(Dispatcher& dispatcher, EventHub& hub) {
  // The handlers hold the hub by reference, so it must outlive their use.
  dispatcher.add_operation("event.listen", [&hub](const Json& args, const Reply& reply) {
    const long long id = argument<long long>(args, "id");
    hub.listen(argument<std::string>(args, "event"), id);
    reply.ok(id);
  });
  dispatcher.add_operation("event.unlisten", [&hub](const Json& args, const Reply& reply) {
    hub.unlisten(argument<long long>(args, "id"));
    reply.ok();
  });
  auto emit = [&hub](const Json& args, const Reply& reply) {
    // A missing payload is sent as null.
    hub.emit(argument<std::string>(args, "event"), args.value("payload", Json(nullptr)));
    reply.ok();
  };
  dispatcher.add_operation("event.emit", emit);
  dispatcher.add_operation("event.emit_to", emit);
}

}  // namespace kivora::bridge
