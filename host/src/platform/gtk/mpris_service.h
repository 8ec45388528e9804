#pragma once
// The player on the session bus as an MPRIS media player, so that the desktop's media keys and
// media widget show and control it. Present only between the page's first `mpris.update` and its
// `mpris.clear` (the player page is shown); the desktop's calls reach the page as the event
// "mpris://command".
#include <gio/gio.h>

#include <optional>

#include "bridge/dispatcher.h"
#include "mpris/media_state.h"

namespace kivora::gtk {

class MprisService {
 public:
  explicit MprisService(bridge::EventEmitter emit);
  ~MprisService();
  MprisService(const MprisService&) = delete;
  MprisService& operator=(const MprisService&) = delete;

  void register_operations(bridge::Dispatcher& dispatcher);

 private:
  void update(const mpris::MediaState& state);
  void clear();
  void publish(GDBusConnection* connection);
  void unpublish();
  void notify_changes(bool seeked);
  int64_t position_now() const;

  static void on_bus_acquired(GDBusConnection* connection, const gchar* name, gpointer self);
  static void on_method_call(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface,
                             const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                             gpointer self);
  static GVariant* on_get_property(GDBusConnection*, const gchar* sender, const gchar* path,
                                   const gchar* interface, const gchar* property, GError** error, gpointer self);
  GVariant* root_property(const char* property) const;
  GVariant* player_property(const char* property) const;
  GVariant* metadata() const;

  bridge::EventEmitter emit_;
  std::optional<mpris::MediaState> state_;
  gint64 reported_at_ = 0;  // monotonic microseconds of the last report
  guint owner_ = 0;
  GDBusConnection* connection_ = nullptr;
  guint root_object_ = 0;
  guint player_object_ = 0;
  GDBusNodeInfo* node_ = nullptr;
};

}  // namespace kivora::gtk
