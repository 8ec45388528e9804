/*
 * Keeps two handler tables, filled at registration and searched by dispatch, commands first. Each
 * path through dispatch either runs one handler or fails the reply with a reason.
 */
#include "bridge/dispatcher.h"

#include <exception>

#include "bridge/grants.h"

namespace kivora::bridge {

// Registering a name again replaces its earlier handler.
void Dispatcher::add_command(CommandName name, Handler handler) {
  commands_[std::string(name.text())] = std::move(handler);
}

void Dispatcher::add_operation(OperationName name, Handler handler) {
  operations_[std::string(name.text())] = std::move(handler);
}

namespace {

// A name the page sent is quoted in an error only up to this many bytes.
constexpr std::size_t kQuotedNameLimit = 64;

std::string quoted_name(const std::string& name) {
  if (name.size() <= kQuotedNameLimit) return name;
  // If byte 64 is the second byte of a two-byte character, cut moves back to 63 and the whole
  // character is left out.
  std::size_t cut = kQuotedNameLimit;
  // Do not split a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut) + "… (" + std::to_string(name.size()) + " bytes)";
}

// Handlers may throw on bad arguments; the exception text becomes the error answer. If the handler
// had already replied, that first answer stands, because Reply ignores later ones.
void run(const Handler& handler, const Json& args, const Reply& reply) {
  try {
    handler(args, reply);
  } catch (const std::exception& e) {
    reply.fail(e.what());
  }
}
}  // namespace

void Dispatcher::dispatch(const std::string& name, const Json& args, const Reply& reply) const {
  if (auto command = commands_.find(name); command != commands_.end()) {
    run(command->second, args, reply);
    return;
  }
  if (is_stock_operation(name)) {
    // The grant is checked before the lookup, so an operation that has a handler but no grant is
    // still refused.
    if (!is_granted(name)) {
      reply.fail("operation " + name + " not allowed");
      return;
    }
    if (auto operation = operations_.find(name); operation != operations_.end()) {
      run(operation->second, args, reply);
      return;
    }
    reply.fail("operation " + name + " is not available on this system");
    return;
  }
  reply.fail("unknown command " + quoted_name(name));
}

std::vector<std::string> Dispatcher::listed_without_handler() const {
  std::vector<std::string> missing;
  for (std::string_view name : listed::kCommands) {
    if (!commands_.contains(std::string(name))) missing.emplace_back(name);
  }
  for (std::string_view name : granted_operations()) {
    if (!operations_.contains(std::string(name))) missing.emplace_back(name);
  }
  return missing;
}

}  // namespace kivora::bridge
