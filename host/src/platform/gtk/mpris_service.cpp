/*
 * Stores the page's latest playback report and answers the desktop from it. The first report asks
 * for the bus name; once the bus connection is there, publish registers one object for each of the
 * two interfaces at the same path. Later reports replace state_ and send change signals. Property
 * reads are computed at the moment of the read, the position from the report plus the time passed
 * since. Method calls don't touch state_: they go to the page as events, and their effect shows on
 * the bus with the page's next report. Clearing undoes all this, so the next report counts as a
 * first one.
 */
#include "platform/gtk/mpris_service.h"

#include <cstdlib>
#include <string>

namespace kivora::gtk {
namespace {

constexpr const char* kBusName = "org.mpris.MediaPlayer2.kivora";
constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char* kEvent = "mpris://command";
// In microseconds, as are all positions on the bus: 1.5 seconds.
constexpr int64_t kSeekTolerance = 1'500'000;  // a jump larger than this is announced as a seek

constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg direction="in" name="Offset" type="x"/></method>
    <method name="SetPosition">
      <arg direction="in" name="TrackId" type="o"/>
      <arg direction="in" name="Position" type="x"/>
    </method>
    <method name="OpenUri"><arg direction="in" name="Uri" type="s"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="read"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
</node>)xml";

// Builds the object path that metadata hands out as the track id and that SetPosition must send
// back unchanged. A D-Bus path may not contain a minus sign, so a negative track becomes 0: -1
// gives ".../track/0" and 7 gives ".../track/7".
std::string track_path(long long track) { return "/net/kivora/papp/track/" + std::to_string(track < 0 ? 0 : track); }

// With a length of 0 the null pointer is not read, and the result is an empty array of type "as".
GVariant* empty_strings() { return g_variant_new_strv(nullptr, 0); }

}  // namespace

// The XML is parsed once here and kept for the life of the service. If parsing fails node_ stays
// null, and publish then registers nothing.
MprisService::MprisService(bridge::EventEmitter emit) : emit_(std::move(emit)) {
  node_ = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
}

MprisService::~MprisService() {
  // Must come before the node is released and the members go: the registered objects and the name
  // watcher hold a pointer to this service.
  clear();
  if (node_) g_dbus_node_info_unref(node_);
}

// Both handlers capture this, so the service must outlive the dispatcher's use of them. A report
// that cannot be read is answered with its error and leaves the stored state as it was.
void MprisService::register_operations(bridge::Dispatcher& dispatcher) {
  dispatcher.add_operation("mpris.update", [this](const bridge::Json& args, const bridge::Reply& reply) {
    auto state = mpris::read_media_state(args);
    if (!state.ok()) return reply.fail(state.error());
    update(state.value());
    reply.ok();
  });
  dispatcher.add_operation("mpris.clear", [this](const bridge::Json&, const bridge::Reply& reply) {
    clear();
    reply.ok();
  });
}

// The clock difference is in microseconds and is turned into seconds for position_us: a report
// made at 10,000,000 and read at 12,500,000 passes 2.5. The monotonic clock keeps a change of the
// system time from moving the position. Without a state the position is 0.
int64_t MprisService::position_now() const {
  if (!state_) return 0;
  return mpris::position_us(*state_, static_cast<double>(g_get_monotonic_time() - reported_at_) / 1e6);
}

void MprisService::update(const mpris::MediaState& state) {
  const bool first = !state_;
  // Must be taken before state_ and reported_at_ are replaced, as it is the position the old
  // report would have led to by now.
  const int64_t expected = position_now();
  const bool same_track = state_ && state_->track == state.track;
  state_ = state;
  reported_at_ = g_get_monotonic_time();
  // No signals go out for the first report, as there is no connection yet. The state is already
  // stored, so property reads are answered from it as soon as publish has run.
  if (first) {
    // Owning the name connects to the session bus without waiting on the UI thread.
    owner_ = g_bus_own_name(G_BUS_TYPE_SESSION, kBusName, G_BUS_NAME_OWNER_FLAGS_NONE, &MprisService::on_bus_acquired,
                            nullptr, nullptr, this, nullptr);
    return;
  }
  // The new report against the old one's forecast: with 62,000,000 expected, a report of
  // 60,000,000 is off by 2,000,000 and announced as a seek, while 61,000,000 is within the
  // tolerance. A change of track is not a seek, however far the position moves.
  const int64_t now = position_now();
  notify_changes(same_track && std::llabs(now - expected) > kSeekTolerance);
}

// Repeating it does nothing, since unpublish returns without a connection and an owner_ of 0 is
// skipped. Resetting state_ is what makes the next update take the name again.
void MprisService::clear() {
  unpublish();
  if (owner_) g_bus_unown_name(owner_);
  owner_ = 0;
  state_.reset();
}

// GDBus calls this when the connection is there but before it asks for the name, so the objects
// already exist when the desktop sees the name appear.
void MprisService::on_bus_acquired(GDBusConnection* connection, const gchar*, gpointer self) {
  static_cast<MprisService*>(self)->publish(connection);
}

void MprisService::publish(GDBusConnection* connection) {
  // A connection that is already set means the objects are registered; a second registration at
  // the same path would fail.
  if (!node_ || connection_) return;
  // The third entry, the property setter, is null because the XML declares every property as
  // read-only.
  static const GDBusInterfaceVTable table = {&MprisService::on_method_call, &MprisService::on_get_property, nullptr,
                                             {}};
  GError* error = nullptr;
  root_object_ = g_dbus_connection_register_object(connection, kObjectPath,
                                                   g_dbus_node_info_lookup_interface(node_, kRootInterface), &table,
                                                   this, nullptr, &error);
  // Returning before connection_ is set leaves the service unpublished: notify_changes and
  // unpublish then do nothing.
  if (error) {
    g_printerr("MPRIS: %s\n", error->message);
    g_clear_error(&error);
    return;
  }
  player_object_ = g_dbus_connection_register_object(connection, kObjectPath,
                                                     g_dbus_node_info_lookup_interface(node_, kPlayerInterface),
                                                     &table, this, nullptr, &error);
  // A failure here does not return: the root object is registered by now, and unpublish needs
  // connection_ to remove it. player_object_ is 0 in that case and is skipped there.
  if (error) {
    g_printerr("MPRIS: %s\n", error->message);
    g_clear_error(&error);
  }
  connection_ = G_DBUS_CONNECTION(g_object_ref(connection));
}

// The objects must be unregistered while the reference to the connection is still held. Ids of 0
// stand for objects that were not registered.
void MprisService::unpublish() {
  if (!connection_) return;
  if (root_object_) g_dbus_connection_unregister_object(connection_, root_object_);
  if (player_object_) g_dbus_connection_unregister_object(connection_, player_object_);
  root_object_ = player_object_ = 0;
  g_object_unref(connection_);
  connection_ = nullptr;
}

// Does nothing until publish has run, so reports that arrive before the bus connection only update
// the state.
void MprisService::notify_changes(bool seeked) {
  if (!connection_ || !state_) return;
  GVariantBuilder changed;
  g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
  // These are the properties whose values depend on the report, apart from Position. Position
  // moves all the time, so readers ask for it and only jumps are sent, as Seeked. A property added
  // here must be known to player_property, which returns null for other names.
  for (const char* property : {"PlaybackStatus", "Metadata", "CanGoNext"})
    g_variant_builder_add(&changed, "{sv}", property, player_property(property));
  // A null destination broadcasts the signal. The last null in the tuple is an empty list of
  // invalidated properties, as the new values are sent along.
  g_dbus_connection_emit_signal(connection_, nullptr, kObjectPath, "org.freedesktop.DBus.Properties",
                                "PropertiesChanged",
                                g_variant_new("(sa{sv}as)", kPlayerInterface, &changed, nullptr), nullptr);
  if (seeked) {
    g_dbus_connection_emit_signal(connection_, nullptr, kObjectPath, kPlayerInterface, "Seeked",
                                  g_variant_new("(x)", static_cast<gint64>(position_now())), nullptr);
  }
}

void MprisService::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                                  const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                                  gpointer self) {
  // Every path must answer the invocation exactly once, as answering gives up ownership of it.
  // Root calls such as Raise, and player calls without a state, skip the block and get an empty
  // answer.
  auto* service = static_cast<MprisService*>(self);
  int64_t argument = 0;
  std::string_view name = method;
  if (std::string_view(interface) == kPlayerInterface && service->state_) {
    // The offset is signed, so a negative one seeks backwards. For methods without a number the
    // argument stays 0.
    if (name == "Seek") {
      gint64 offset = 0;
      g_variant_get(parameters, "(x)", &offset);
      argument = offset;
    } else if (name == "SetPosition") {
      const gchar* track = nullptr;
      gint64 position = 0;
      // "&o" borrows the string from parameters, so track must not be freed.
      g_variant_get(parameters, "(&ox)", &track, &position);
      // A position for another track, or outside the episode, is ignored.
      if (track_path(service->state_->track) != track || position < 0 ||
          (service->state_->duration > 0 && position > static_cast<int64_t>(service->state_->duration * 1e6))) {
        g_dbus_method_invocation_return_value(invocation, nullptr);
        return;
      }
      argument = position;
    } else if (name == "OpenUri") {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.NotSupported",
                                                 "Kivora opens no addresses");
      return;
    }
    // A name without a command sends no event but still gets the empty answer below. The caller is
    // answered without waiting for the page to act.
    if (auto command = mpris::command_for(name, argument)) service->emit_(kEvent, *command);
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* MprisService::on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                                        const gchar* property, GError** error, gpointer self) {
  auto* service = static_cast<MprisService*>(self);
  // Any interface other than the root one is taken as the player's, which holds because only these
  // two are registered.
  GVariant* value = std::string_view(interface) == kRootInterface ? service->root_property(property)
                                                                   : service->player_property(property);
  // GDBus needs the error set whenever null is returned. A returned value is floating, and GDBus
  // takes it over.
  if (!value) g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  return value;
}

GVariant* MprisService::root_property(const char* property) const {
  std::string_view name = property;
  if (name == "CanQuit" || name == "CanRaise" || name == "HasTrackList") return g_variant_new_boolean(FALSE);
  if (name == "Identity") return g_variant_new_string("Kivora");
  if (name == "DesktopEntry") return g_variant_new_string("net.kivora.papp");
  if (name == "SupportedUriSchemes" || name == "SupportedMimeTypes") return empty_strings();
  return nullptr;
}

// Rate, its limits and Volume are fixed at 1.0, so no change of speed or volume is offered.
// CanGoNext is the only one of the Can properties that follows the report.
GVariant* MprisService::player_property(const char* property) const {
  std::string_view name = property;
  if (name == "PlaybackStatus") return g_variant_new_string(!state_ ? "Stopped" : state_->playing ? "Playing" : "Paused");
  if (name == "Rate" || name == "MinimumRate" || name == "MaximumRate" || name == "Volume")
    return g_variant_new_double(1.0);
  if (name == "Metadata") return metadata();
  if (name == "Position") return g_variant_new_int64(position_now());
  if (name == "CanGoNext") return g_variant_new_boolean(state_ && state_->can_next);
  if (name == "CanGoPrevious") return g_variant_new_boolean(FALSE);
  if (name == "CanPlay" || name == "CanPause" || name == "CanSeek" || name == "CanControl")
    return g_variant_new_boolean(TRUE);
  return nullptr;
}

// Without a state the dictionary is empty but still of type a{sv}, which both readers and
// PropertiesChanged need.
GVariant* MprisService::metadata() const {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  if (state_) {
    g_variant_builder_add(&builder, "{sv}", "mpris:trackid", g_variant_new_object_path(track_path(state_->track).c_str()));
    // An unknown length is left out instead of being sent as 0. Seconds become microseconds:
    // 1420.5 gives 1,420,500,000.
    if (state_->duration > 0)
      g_variant_builder_add(&builder, "{sv}", "mpris:length", g_variant_new_int64(static_cast<gint64>(state_->duration * 1e6)));
    g_variant_builder_add(&builder, "{sv}", "xesam:title", g_variant_new_string(state_->episode.c_str()));
    g_variant_builder_add(&builder, "{sv}", "xesam:album", g_variant_new_string(state_->title.c_str()));
    // The report has no artist, so the title serves as both album and artist, and the episode is
    // the track's title.
    const gchar* artists[] = {state_->title.c_str(), nullptr};
    g_variant_builder_add(&builder, "{sv}", "xesam:artist", g_variant_new_strv(artists, 1));
  }
  return g_variant_builder_end(&builder);
}

}  // namespace kivora::gtk
