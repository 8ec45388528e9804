#pragma once
#include "bridge/dispatcher.h"
#include "store/file_store.h"

namespace kivora {

// Registers `read_json` and `write_json` on the bridge.
void register_file_commands(bridge::Dispatcher& dispatcher, const FileStore& store);

}  // namespace kivora
