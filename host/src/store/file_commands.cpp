/*
 * Unpacks the page's arguments and turns the store's results into replies; the handlers hold the
 * store and the background by reference, so both must outlive them.
 */
#include "store/file_commands.h"

#include "bridge/arguments.h"
#include "store/answer_later.h"

namespace kivora {

void register_file_commands(bridge::Dispatcher& dispatcher, const FileStore& store, Background& background) {
  using bridge::argument;
  dispatcher.add_command("read_json", [&store, &background](const bridge::Json& args, const bridge::Reply& reply) {
    // The filename is taken out of `args` while the closure is built, so the job works on its own
    // copy.
    answer_later(background, reply, [&store, filename = argument<std::string>(args, "filename")] {
      auto text = store.read_json(filename);
      return text.ok() ? Result<bridge::Json>::success(text.value()) : Result<bridge::Json>::failure(text.error());
    });
  });
  dispatcher.add_command("write_json", [&store](const bridge::Json& args, const bridge::Reply& reply) {
    const auto filename = argument<std::string>(args, "filename");
    auto result = store.write_json(filename, argument<std::string>(args, "data"));
    result.ok() ? reply.ok() : reply.fail(result.error());
  });
}

}  // namespace kivora
