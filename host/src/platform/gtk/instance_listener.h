#pragma once
// Hands the launches that later processes pass to the running instance over on the GLib main loop.
#include <functional>

#include "instance/single_instance.h"

namespace kivora::gtk {

void listen_for_launches(instance::InstanceServer& server, std::function<void(const instance::Launch&)> on_launch);

}  // namespace kivora::gtk
