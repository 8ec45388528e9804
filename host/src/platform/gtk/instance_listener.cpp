/*
 * Accepts connections from later launches on the main loop and passes what they send to a
 * callback. The listening source lives on and creates one Reading per connection. Each Reading has
 * two sources, the readable watch and the deadline, and whichever ends first frees it through
 * finish.
 */
#include "platform/gtk/instance_listener.h"

#include <glib-unix.h>

#include <memory>

namespace kivora::gtk {
namespace {

struct Listener {
  // Held by reference, so the server must outlive the listening source.
  instance::InstanceServer& server;
  std::function<void(const instance::Launch&)> on_launch;
};

// One connected launch on the main loop: read whenever it is readable, closed when it is done or
// when its deadline passes, whichever comes first.
struct Reading {
  std::unique_ptr<instance::LaunchConnection> connection;
  Listener* listener;
  guint watch = 0;
  guint deadline = 0;
};

void finish(Reading* reading) {
  if (reading->watch != 0) g_source_remove(reading->watch);
  if (reading->deadline != 0) g_source_remove(reading->deadline);
  delete reading;
}

gboolean on_connection_readable(gint, GIOCondition, gpointer data) {
  auto* reading = static_cast<Reading*>(data);
  if (reading->connection->read_available(reading->listener->on_launch)) return G_SOURCE_CONTINUE;
  // Zeroing the id leaves finish only the deadline to remove; left running, that timer would fire
  // on a deleted Reading.
  reading->watch = 0;
  finish(reading);
  return G_SOURCE_REMOVE;
}

gboolean on_deadline(gpointer data) {
  auto* reading = static_cast<Reading*>(data);
  reading->deadline = 0;
  finish(reading);
  return G_SOURCE_REMOVE;
}

gboolean on_listener_readable(gint, GIOCondition, gpointer data) {
  auto* listener = static_cast<Listener*>(data);
  // One wake-up can stand for several waiting connections, so accept until none is left.
  while (auto connection = listener->server.accept_one()) {
    auto* reading = new Reading{std::move(connection), listener};
    reading->watch = g_unix_fd_add(reading->connection->fd(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                   on_connection_readable, reading);
    reading->deadline = g_timeout_add(instance::kLaunchReadDeadlineMs, on_deadline, reading);
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

void listen_for_launches(instance::InstanceServer& server, std::function<void(const instance::Launch&)> on_launch) {
  g_unix_fd_add_full(G_PRIORITY_DEFAULT, server.fd(), G_IO_IN, on_listener_readable,
                     new Listener{server, std::move(on_launch)},
                     [](gpointer data) { delete static_cast<Listener*>(data); });
}

}  // namespace kivora::gtk
