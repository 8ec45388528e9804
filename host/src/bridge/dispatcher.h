#pragma once
// Routes a page request to its handler by exact name. Host commands are always callable;
// stock-service operations ("<service>.<operation>") only when the grant table allows them.
#include <map>
#include <string>
#include <vector>

#include "bridge/command.h"

namespace kivora::bridge {

class Dispatcher {
 public:
  // Names are checked against the bridge's list when the host is compiled.
  void add_command(CommandName name, Handler handler);
  void add_operation(OperationName name, Handler handler);

  void dispatch(const std::string& name, const Json& args, const Reply& reply) const;

  // Listed commands and granted operations that nothing answers: a wiring fault.
  std::vector<std::string> listed_without_handler() const;

 private:
  std::map<std::string, Handler> commands_;
  std::map<std::string, Handler> operations_;
};

}  // namespace kivora::bridge
