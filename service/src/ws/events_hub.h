#pragma once
// The live events channel: WebSocket connections opened with a valid bearer token; each
// "send_watch_data" message becomes the sender's newest presence record.

#include <libsoup/soup.h>

#include <map>
#include <string>
#include <vector>

#include "app/service.h"

namespace kivora::service {

constexpr const char* kEventsPath = "/api/events/ws/connect";

class EventsHub {
 public:
  EventsHub(Service& service, SoupServer* server);
  ~EventsHub();
  EventsHub(const EventsHub&) = delete;
  EventsHub& operator=(const EventsHub&) = delete;

  // Ends every open connection: with a close frame (code 1001), or abruptly when `abort`.
  int drop_all(bool abort);
  // Sends `count` text messages on every open connection: at once when `per_second` is 0, else
  // spread evenly at that rate. Answers the number of connections.
  int flood(int count, int per_second);
  // The next `times` connections end abruptly right after their handshake.
  void drop_after_handshake(int times) { drop_after_handshake_ = times; }
  size_t open_count() const { return connections_.size(); }
  // The user id of each open connection.
  std::vector<std::string> open_user_ids() const;
  // Opening requests received so far, refused ones included.
  int attempts() const { return attempts_; }

  // Stores one message of a user; returns an error text for a message that is not understood.
  std::string accept_message(const std::string& user_id, const std::string& text);

 private:
  static void on_check(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer self);
  static void on_open(SoupServer*, SoupServerMessage* msg, const char*, SoupWebsocketConnection* connection,
                      gpointer self);
  static void on_message(SoupWebsocketConnection* connection, gint type, GBytes* message, gpointer self);
  static void on_closed(SoupWebsocketConnection* connection, gpointer self);
  void abort_connection(SoupWebsocketConnection* connection);

  Service& service_;
  SoupServer* server_;
  std::map<SoupWebsocketConnection*, std::string> connections_;  // connection → user id
  int attempts_ = 0;
  int drop_after_handshake_ = 0;
};

// Validates a watch record; returns the error text or "" when it is usable.
std::string watch_record_error(const nlohmann::json& value);

}  // namespace kivora::service
