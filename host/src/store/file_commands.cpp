#include "store/file_commands.h"

#include "bridge/arguments.h"

namespace kivora {

void register_file_commands(bridge::Dispatcher& dispatcher, const FileStore& store) {
  using bridge::argument;
  dispatcher.add_command("read_json", [&store](const bridge::Json& args, const bridge::Reply& reply) {
    auto result = store.read_json(argument<std::string>(args, "filename"));
    result.ok() ? reply.ok(result.value()) : reply.fail(result.error());
  });
  dispatcher.add_command("write_json", [&store](const bridge::Json& args, const bridge::Reply& reply) {
    const auto filename = argument<std::string>(args, "filename");
    auto result = store.write_json(filename, argument<std::string>(args, "data"));
    result.ok() ? reply.ok() : reply.fail(result.error());
  });
}

}  // namespace kivora
