#pragma once
#include "bridge/dispatcher.h"

namespace kivora::gtk {

// process.restart: the process ends and the application starts again with the same arguments.
void register_process_operations(bridge::Dispatcher& dispatcher, int argc, char** argv);

}  // namespace kivora::gtk
