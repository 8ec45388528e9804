#pragma once
#include "base/background.h"
#include "bridge/dispatcher.h"
#include "store/file_store.h"

namespace kivora {

// Registers the commands on JSON list documents (`json_list_keys`, `json_list_find`,
// `json_list_prepend`, `json_list_put_last`); their file work runs on `background` and the page
// gets its answer afterwards on the UI thread.
void register_json_list_commands(bridge::Dispatcher& dispatcher, const FileStore& store, Background& background);

}  // namespace kivora
