#pragma once
#include "bridge/dispatcher.h"
#include "bridge/event_hub.h"

namespace kivora::bridge {

// The events service: listen, unlisten, and emit from the page to its own listeners.
void register_event_operations(Dispatcher& dispatcher, EventHub& hub);

}  // namespace kivora::bridge
