/*
 * Restarts the host in place: the argument list is worked out once at registration and handed to
 * execv when the client asks.
 */
#include "platform/gtk/process.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "update/restart_arguments.h"

namespace kivora::gtk {

std::filesystem::path running_executable() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path("/proc/self/exe") : path;
}

void register_process_operations(bridge::Dispatcher& dispatcher, const std::filesystem::path& executable, int argc,
                                 char** argv) {
  const std::vector<std::string> arguments = update::restart_arguments(std::vector<std::string>(argv, argv + argc));
  dispatcher.add_operation("process.restart", [executable, arguments](const bridge::Json&, const bridge::Reply& reply) {
    // execv takes a mutable array ended by a null pointer; the strings stay owned by the captured
    // `arguments`.
    std::vector<char*> list;
    for (const auto& argument : arguments) list.push_back(const_cast<char*>(argument.c_str()));
    list.push_back(nullptr);
    // Replacing the process image discards unwritten stdio buffers, so they are flushed first.
    std::fflush(nullptr);
    execv(executable.c_str(), list.data());
    // Reached only when execv failed, since on success it does not return.
    reply.fail(std::string("Не удалось перезапустить приложение: ") + std::strerror(errno));
  });
}

}  // namespace kivora::gtk
