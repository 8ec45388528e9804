#include "platform/gtk/process.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

namespace kivora::gtk {

void register_process_operations(bridge::Dispatcher& dispatcher, int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  arguments.push_back(nullptr);
  dispatcher.add_operation("process.restart", [arguments](const bridge::Json&, const bridge::Reply& reply) {
    std::fflush(nullptr);
    execv("/proc/self/exe", arguments.data());
    reply.fail("restart failed");
  });
}

}  // namespace kivora::gtk
