#pragma once
#include "base/background.h"
#include "bridge/dispatcher.h"
#include "store/file_store.h"

namespace kivora {

// Registers `read_json` and `write_json` on the bridge. A read runs on `background` (a large or
// slow document never holds the UI thread); a write, small and atomic, runs at once.
void register_file_commands(bridge::Dispatcher& dispatcher, const FileStore& store, Background& background);

}  // namespace kivora
