#pragma once
#include <filesystem>

#include "bridge/dispatcher.h"

namespace kivora::gtk {

// Where the running executable was started from, read once at start: after an update has
// replaced the file, /proc/self/exe names the old, deleted one.
std::filesystem::path running_executable();

// process.restart, which the client asks for once an update is installed: the process ends and the
// executable at `executable` starts again with the arguments of update/restart_arguments.h.
void register_process_operations(bridge::Dispatcher& dispatcher, const std::filesystem::path& executable, int argc,
                                 char** argv);

}  // namespace kivora::gtk
