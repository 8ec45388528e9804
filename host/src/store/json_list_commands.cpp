/*
 * Turns page commands into background jobs on JSON list documents. Each handler copies its
 * arguments into a closure for answer_later, and to_answer shapes what the list function gives
 * into a failure, null or a JSON value. The store and the background are held by reference and
 * must outlive the handlers.
 */
#include "store/json_list_commands.h"

#include <optional>

#include "bridge/arguments.h"
#include "store/answer_later.h"
#include "store/json_list_file.h"

namespace kivora {
namespace {

using bridge::argument;
using bridge::Json;
using bridge::Reply;

// An optional answer as JSON: null when there is none.
template <typename T, typename ToJson>
Result<Json> to_answer(const Result<std::optional<T>>& result, ToJson to_json) {
  if (!result.ok()) return Result<Json>::failure(result.error());
  // An empty optional is no error: a prepend with an outdated version, for example, answers null.
  return Result<Json>::success(result.value() ? to_json(*result.value()) : Json(nullptr));
}

// The text goes out as one JSON string, not as parsed JSON.
const auto as_text = [](const std::string& text) { return Json(text); };

}  // namespace

void register_json_list_commands(bridge::Dispatcher& dispatcher, const FileStore& store, Background& background) {
  dispatcher.add_command("json_list_keys", [&store, &background](const Json& args, const Reply& reply) {
    answer_later(background, reply, [&store, filename = argument<std::string>(args, "filename"),
                                     key = argument<std::string>(args, "key")] {
      return to_answer(read_list_keys(store, filename, key),
                       [](const ListKeys& list) { return Json{{"keys", list.keys}, {"version", list.version}}; });
    });
  });
  dispatcher.add_command("json_list_find", [&store, &background](const Json& args, const Reply& reply) {
    // contains looks for the member and not its content, so a value of null passes and is compared
    // like any other. The check runs before a job is posted.
    if (!args.contains("value")) throw bridge::ArgumentError("invalid args `value`: expected a value");
    answer_later(background, reply, [&store, filename = argument<std::string>(args, "filename"),
                                     key = argument<std::string>(args, "key"), value = args["value"]] {
      return to_answer(find_list_record(store, filename, key, value), as_text);
    });
  });
  dispatcher.add_command("json_list_prepend", [&store, &background](const Json& args, const Reply& reply) {
    answer_later(background, reply, [&store, filename = argument<std::string>(args, "filename"),
                                     records = argument<std::string>(args, "records"),
                                     version = argument<std::string>(args, "version")] {
      return to_answer(prepend_to_list(store, filename, records, version), as_text);
    });
  });
  dispatcher.add_command("json_list_put_last", [&store, &background](const Json& args, const Reply& reply) {
    answer_later(background, reply, [&store, filename = argument<std::string>(args, "filename"),
                                     key = argument<std::string>(args, "key"),
                                     records = argument<std::string>(args, "records")] {
      // `previous` is the version that was read and replaced, `version` the one after the write; a
      // page that knew a version other than `previous` can tell that its copy was out of date.
      return to_answer(put_last_in_list(store, filename, key, records),
                       [](const PutLast& put) { return Json{{"previous", put.previous}, {"version", put.version}}; });
    });
  });
}

}  // namespace kivora
