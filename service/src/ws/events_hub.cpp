/*
 * Keeps the websocket connections of signed-in viewers, stores the watch data they send and lets
 * the test control flood or drop them. on_check authenticates the request and leaves the user id
 * on the message, where on_open picks it up and enters the connection in connections_. Each entry
 * there owns a reference, given up when the connection closes, is aborted or the hub is destroyed.
 * Incoming text goes through on_message to accept_message, whose result decides the answer.
 */
#include "ws/events_hub.h"

#include <algorithm>

#include "http/server.h"

namespace kivora::service {

using nlohmann::json;

// Returns the first problem found, or an empty string for a usable record. accept_message relies
// on these checks when it reads the fields by type. Optional fields may be absent but not null,
// and the limit of 300 counts bytes.
std::string watch_record_error(const json& value) {
  if (!value.is_object()) return "value must be an object";
  for (const char* key : {"anime_id", "episode"})
    if (!value.contains(key) || !value[key].is_number_integer()) return std::string(key) + " must be a whole number";
  if (value.contains("time") && !value["time"].is_number()) return "time must be a number";
  for (const char* key : {"translation", "agent", "anime_title"})
    if (value.contains(key) && !(value[key].is_string() && value[key].get<std::string>().size() <= 300))
      return std::string(key) + " must be a short text";
  return {};
}

// Two handlers share one path: libsoup runs the plain one first, and the websocket handler follows
// if that one has set no status.
EventsHub::EventsHub(Service& service, SoupServer* server) : service_(service), server_(server) {
  soup_server_add_handler(server_, kEventsPath, on_check, this, nullptr);
  soup_server_add_websocket_handler(server_, kEventsPath, nullptr, nullptr, on_open, this, nullptr);
  service_.set_hub(this);
}

EventsHub::~EventsHub() {
  service_.set_hub(nullptr);
  // Signals are disconnected before the reference is dropped, so a connection that lives on
  // elsewhere cannot call into the destroyed hub.
  for (auto& [connection, user] : connections_) {
    g_signal_handlers_disconnect_by_data(connection, this);
    g_object_unref(connection);
  }
}

// Runs before the handshake: a request without a valid token is answered here and never upgraded.
void EventsHub::on_check(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
  auto* hub = static_cast<EventsHub*>(self);
  ++hub->attempts_;
  auto& log = hub->service_.requests();
  // Logged before the fault and the token are looked at, so refused attempts are recorded too; the
  // status is filled in later.
  long long logged = log_request(hub->service_, msg);
  if (auto fault = hub->service_.faults().take("GET", path); fault && fault->status) {
    log.set_status(logged, fault->status);
    write_response(msg, Response::error(fault->status, "injected failure"));
    return;
  }
  // authenticate takes a Request, so one is built with the single header needed here.
  Request request;
  if (const char* auth = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), "Authorization"))
    request.headers["authorization"] = auth;
  try {
    auto user = hub->service_.authenticate(request);
    // The message owns this copy and frees it, so the id stays available until on_open runs. No
    // response is written on this path, which lets the handshake go ahead.
    g_object_set_data_full(G_OBJECT(msg), "kivora-user", g_strdup(user.id.c_str()), g_free);
    log.set_status(logged, SOUP_STATUS_SWITCHING_PROTOCOLS);
  } catch (const HttpError& e) {
    log.set_status(logged, e.status);
    write_response(msg, Response::error(e.status, e.what()));
  }
}

void EventsHub::on_open(SoupServer*, SoupServerMessage* msg, const char*, SoupWebsocketConnection* connection,
                        gpointer self) {
  auto* hub = static_cast<EventsHub*>(self);
  auto* user = static_cast<const char*>(g_object_get_data(G_OBJECT(msg), "kivora-user"));
  // The hub needs its own reference to keep the connection alive after this callback; the early
  // return below gives it back.
  g_object_ref(connection);
  if (!user) {
    soup_websocket_connection_close(connection, SOUP_WEBSOCKET_CLOSE_POLICY_VIOLATION, "sign in first");
    g_object_unref(connection);
    return;
  }
  soup_websocket_connection_set_max_incoming_payload_size(connection, 64 * 1024);
  soup_websocket_connection_set_keepalive_interval(connection, 30);
  hub->connections_[connection] = user;
  g_signal_connect(connection, "message", G_CALLBACK(on_message), hub);
  g_signal_connect(connection, "closed", G_CALLBACK(on_closed), hub);
  // The counter makes the next connections break right after a successful handshake, one count for
  // each.
  if (hub->drop_after_handshake_ > 0) {
    --hub->drop_after_handshake_;
    hub->abort_connection(connection);
  }
}

void EventsHub::abort_connection(SoupWebsocketConnection* connection) {
  // Closing the stream directly sends no websocket close frame, so the client sees a broken
  // connection and not an orderly end.
  g_io_stream_close(soup_websocket_connection_get_io_stream(connection), nullptr, nullptr);
  // The reference belongs to the map entry, so it is released only if this call removed the entry.
  // This holds even if on_closed got there first.
  if (connections_.erase(connection)) {
    g_signal_handlers_disconnect_by_data(connection, this);
    g_object_unref(connection);
  }
}

void EventsHub::on_message(SoupWebsocketConnection* connection, gint type, GBytes* message, gpointer self) {
  auto* hub = static_cast<EventsHub*>(self);
  auto it = hub->connections_.find(connection);
  // Binary messages and connections no longer in the map are ignored without an answer.
  if (it == hub->connections_.end() || type != SOUP_WEBSOCKET_DATA_TEXT) return;
  gsize size = 0;
  auto* data = static_cast<const char*>(g_bytes_get_data(message, &size));
  std::string error;
  // Exceptions must not leave a callback called from C code, so a failure becomes an error answer
  // and the connection stays open.
  try {
    error = hub->accept_message(it->second, std::string(data ? data : "", size));
  } catch (const std::exception& e) {
    error = "the message could not be stored";
  }
  json answer = error.empty() ? json{{"key", "ok"}} : json{{"key", "error"}, {"value", error}};
  soup_websocket_connection_send_text(connection, answer.dump().c_str());
}

std::string EventsHub::accept_message(const std::string& user_id, const std::string& text) {
  // With exceptions switched off, malformed JSON comes back as a discarded value, tested on the
  // next line.
  auto parsed = json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return "the message is not a JSON object";
  if (!parsed.contains("key") || parsed["key"] != "send_watch_data") return "unknown message key";
  // If the key is missing, this yields null, which the check below refuses as not being an object.
  const auto& value = parsed["value"];
  auto error = watch_record_error(value);
  if (!error.empty()) return error;
  auto& db = service_.db();
  DbValue translation = nullptr, time = nullptr;
  if (value.contains("translation")) translation = value["translation"].get<std::string>();
  if (value.contains("time")) time = value["time"].get<double>();
  // Each message adds a row; nothing is updated in place.
  db.run("INSERT INTO presence (user_id, anime_id, anime_title, episode, translation, time, agent, updated_at) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
         {user_id, value["anime_id"].get<long long>(), value.value("anime_title", std::string("???")),
          value["episode"].get<long long>(), translation, time, value.value("agent", std::string()), now_precise()});
  // Keeps the five newest records of this viewer, so a sixth pushes out the oldest.
  db.run("DELETE FROM presence WHERE user_id = ? AND id NOT IN "
         "(SELECT id FROM presence WHERE user_id = ? ORDER BY updated_at DESC LIMIT 5)",
         {user_id, user_id});
  return {};
}

void EventsHub::on_closed(SoupWebsocketConnection* connection, gpointer self) {
  auto* hub = static_cast<EventsHub*>(self);
  // Erasing tells whether the hub still held the connection, so its reference is not dropped twice
  // after an abort.
  if (hub->connections_.erase(connection)) {
    g_signal_handlers_disconnect_by_data(connection, hub);
    g_object_unref(connection);
  }
}

// A viewer with several open connections appears once for each.
std::vector<std::string> EventsHub::open_user_ids() const {
  std::vector<std::string> ids;
  for (const auto& [connection, user] : connections_) ids.push_back(user);
  return ids;
}

namespace {

// One flood on one connection, sent in slices every 10 ms; the connection is held until the end.
struct Flood {
  SoupWebsocketConnection* connection;
  int left;
  int per_tick;
  int sent = 0;
};

// Sends up to per_tick numbered messages, counting from 1. The result is true while messages
// remain; false means finished or no longer open, and the caller then frees the flood.
bool send_flood_slice(Flood& flood) {
  for (int i = 0; i < flood.per_tick && flood.left > 0; ++i, --flood.left) {
    if (soup_websocket_connection_get_state(flood.connection) != SOUP_WEBSOCKET_STATE_OPEN) return false;
    const std::string text = R"({"key":"flood","value":)" + std::to_string(++flood.sent) + "}";
    soup_websocket_connection_send_text(flood.connection, text.c_str());
  }
  return flood.left > 0;
}

}  // namespace

// A slice goes out every 10 ms, so the rate is divided by 100: 2500 a second gives 25 per slice.
// Rates below 100 are raised to one message per slice, and 0 sends everything in the first slice.
// The result counts connections, not messages.
int EventsHub::flood(int count, int per_second) {
  for (auto& [connection, user] : connections_) {
    auto* flood = new Flood{SOUP_WEBSOCKET_CONNECTION(g_object_ref(connection)), count,
                            per_second == 0 ? count : std::max(1, per_second / 100)};
    // The first slice is sent at once; a timer is needed only if something is left.
    if (!send_flood_slice(*flood)) {
      g_object_unref(flood->connection);
      delete flood;
      continue;
    }
    const auto next_slice = [](gpointer data) -> gboolean {
      return send_flood_slice(*static_cast<Flood*>(data)) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    };
    const auto release = [](gpointer data) {
      auto* flood = static_cast<Flood*>(data);
      g_object_unref(flood->connection);
      delete flood;
    };
    // GLib calls release when the timer is removed, so the flood and its reference are freed there
    // and not in next_slice.
    g_timeout_add_full(G_PRIORITY_DEFAULT, 10, next_slice, flood, release);
  }
  return static_cast<int>(connections_.size());
}

int EventsHub::drop_all(bool abort) {
  int count = 0;
  // Works on a copy, because abort_connection erases from connections_ and would invalidate the
  // iteration.
  auto open = connections_;
  for (auto& [connection, user] : open) {
    ++count;
    if (abort) {
      abort_connection(connection);
    } else {
      // An orderly close leaves the entry in place; on_closed removes it once the connection has
      // closed.
      soup_websocket_connection_close(connection, SOUP_WEBSOCKET_CLOSE_GOING_AWAY, "dropped by test control");
    }
  }
  return count;
}

}  // namespace kivora::service
