#include "platform/gtk/instance_listener.h"

#include <glib-unix.h>

namespace kivora::gtk {
namespace {

struct Listener {
  instance::InstanceServer& server;
  std::function<void(const instance::Launch&)> on_launch;
};

gboolean on_readable(gint, GIOCondition, gpointer data) {
  auto* listener = static_cast<Listener*>(data);
  listener->server.accept_one(listener->on_launch);
  return G_SOURCE_CONTINUE;
}

}  // namespace

void listen_for_launches(instance::InstanceServer& server, std::function<void(const instance::Launch&)> on_launch) {
  g_unix_fd_add_full(G_PRIORITY_DEFAULT, server.fd(), G_IO_IN, on_readable,
                     new Listener{server, std::move(on_launch)},
                     [](gpointer data) { delete static_cast<Listener*>(data); });
}

}  // namespace kivora::gtk
