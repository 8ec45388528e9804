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
  void add_command(const std::string& name, Handler handler);
  void add_operation(const std::string& name, Handler handler);

  void dispatch(const std::string& name, const Json& args, const Reply& reply) const;

  // Granted operations that nothing answers: a wiring fault.
  std::vector<std::string> granted_without_handler() const;

 private:
  std::map<std::string, Handler> commands_;
  std::map<std::string, Handler> operations_;
};

}  // namespace kivora::bridge
