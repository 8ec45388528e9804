#include "bridge/dispatcher.h"

#include <exception>

#include "bridge/grants.h"

namespace kivora::bridge {

void Dispatcher::add_command(const std::string& name, Handler handler) {
  commands_[name] = std::move(handler);
}

void Dispatcher::add_operation(const std::string& name, Handler handler) {
  operations_[name] = std::move(handler);
}

namespace {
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
  reply.fail("unknown command " + name);
}

}  // namespace kivora::bridge
