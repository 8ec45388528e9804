#pragma once
// The WebSocket service on libsoup: websocket.connect, websocket.send and websocket.disconnect,
// with every delivery sent to the page as the event "websocket://message". The operations, the
// event and its payloads are described in websocket/ws_message.h.
#include <map>

#include <libsoup/soup.h>

#include "bridge/command.h"
#include "bridge/dispatcher.h"

namespace kivora::gtk {

class WebSocketService {
 public:
  explicit WebSocketService(bridge::EventEmitter emit);
  WebSocketService(const WebSocketService&) = delete;
  WebSocketService& operator=(const WebSocketService&) = delete;
  ~WebSocketService();

  void register_operations(bridge::Dispatcher& dispatcher);

 private:
  struct Pending;
  struct Link;

  void connect(const bridge::Json& args, const bridge::Reply& reply);
  void send(const bridge::Json& args, const bridge::Reply& reply);
  void disconnect(const bridge::Json& args, const bridge::Reply& reply);
  // The open connection of the request's `id`; nothing (and the reply failed) otherwise.
  SoupWebsocketConnection* find(const bridge::Json& args, const bridge::Reply& reply);
  void deliver(long long id, bridge::Json message);
  void forget(long long id);

  static void on_connected(GObject* session, GAsyncResult* result, gpointer pending);
  static void on_message(SoupWebsocketConnection*, gint type, GBytes* bytes, Link* link);
  static void on_pong(SoupWebsocketConnection*, gpointer payload, Link* link);
  static void on_error(SoupWebsocketConnection*, GError* error, Link* link);
  static void on_closed(SoupWebsocketConnection* connection, Link* link);

  bridge::EventEmitter emit_;
  SoupSession* session_;
  struct Open {
    SoupWebsocketConnection* connection;
    Link* link;
  };
  std::map<long long, Open> connections_;
  long long next_id_ = 1;
};

}  // namespace kivora::gtk
