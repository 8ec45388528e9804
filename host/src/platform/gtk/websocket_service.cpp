/*
 * Opens WebSocket connections for the page through one libsoup session and relays what they
 * receive as events. A connect request is answered with a numeric id once the handshake finishes;
 * later send and disconnect requests name that id, and deliveries carry it. An entry stays in the
 * map from the successful handshake until the closed signal, so a connection that is already
 * closing can still be found. The static signal handlers get back to the service and the id
 * through the Link they are given.
 */
#include "platform/gtk/websocket_service.h"

#include <string>

#include "bridge/arguments.h"
#include "websocket/ws_message.h"

namespace kivora::gtk {

using bridge::Json;
using bridge::Reply;
using namespace kivora::websocket;

// A connection being opened: the page's request waits for it.
struct WebSocketService::Pending {
  WebSocketService* service;
  // Held by value, because connect returns long before the handshake ends.
  Reply reply;
};

// Ties a connection's signals to its id.
struct WebSocketService::Link {
  WebSocketService* service;
  long long id;
};

namespace {

// Borrows the bytes, so the view must not outlive them; an empty payload gives an empty view.
std::string_view view_of(GBytes* bytes) {
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  return {data, size};
}

}  // namespace

WebSocketService::WebSocketService(bridge::EventEmitter emit)
    : emit_(std::move(emit)), session_(soup_session_new()) {}

WebSocketService::~WebSocketService() {
  for (auto& [id, open] : connections_) {
    // Disconnecting first keeps a connection that something else still references from calling
    // into a destroyed service. It also frees the link, whose deleter is tied to the message
    // handler.
    g_signal_handlers_disconnect_by_data(open.connection, open.link);
    g_object_unref(open.connection);
  }
  g_object_unref(session_);
}

void WebSocketService::register_operations(bridge::Dispatcher& dispatcher) {
  dispatcher.add_operation("websocket.connect", [this](const Json& args, const Reply& reply) { connect(args, reply); });
  dispatcher.add_operation("websocket.send", [this](const Json& args, const Reply& reply) { send(args, reply); });
  dispatcher.add_operation("websocket.disconnect",
                           [this](const Json& args, const Reply& reply) { disconnect(args, reply); });
}

void WebSocketService::connect(const Json& args, const Reply& reply) {
  auto request = parse_connect_args(args);
  if (!request.ok()) {
    reply.fail(request.error());
    return;
  }
  SoupMessage* message = soup_message_new(SOUP_METHOD_GET, request.value().url.c_str());
  // libsoup returns no message for an address it cannot parse.
  if (message == nullptr) {
    reply.fail("invalid WebSocket address: " + request.value().url);
    return;
  }
  SoupMessageHeaders* headers = soup_message_get_request_headers(message);
  for (const auto& [name, value] : request.value().headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  // The new Pending belongs to on_connected, which deletes it on success and on failure alike.
  soup_session_websocket_connect_async(session_, message, nullptr, nullptr, G_PRIORITY_DEFAULT, nullptr,
                                       on_connected, new Pending{this, reply});
  g_object_unref(message);
}

void WebSocketService::on_connected(GObject* session, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  WebSocketService* self = pending->service;
  GError* error = nullptr;
  // The finish call hands over a reference; the map entry owns it until forget or the destructor
  // gives it up.
  SoupWebsocketConnection* connection =
      soup_session_websocket_connect_finish(SOUP_SESSION(session), result, &error);
  if (connection == nullptr) {
    pending->reply.fail(error->message);
    g_error_free(error);
    delete pending;
    return;
  }
  // Ids count up from 1 and are not reused, so the id of a closed connection can never reach a
  // newer one.
  const long long id = self->next_id_++;
  auto* link = new Link{self, id};
  self->connections_[id] = {connection, link};
  auto free_link = [](gpointer data, GClosure*) { delete static_cast<Link*>(data); };
  // Four handlers share this link, but only this one carries the deleter; a deleter on each would
  // free it four times.
  g_signal_connect_data(connection, "message", G_CALLBACK(on_message), link, free_link, GConnectFlags(0));
  g_signal_connect(connection, "pong", G_CALLBACK(on_pong), link);
  g_signal_connect(connection, "error", G_CALLBACK(on_error), link);
  g_signal_connect(connection, "closed", G_CALLBACK(on_closed), link);
  // Answered last, so a send that follows at once finds the entry and its handlers in place.
  pending->reply.ok(id);
  delete pending;
}

SoupWebsocketConnection* WebSocketService::find(const Json& args, const Reply& reply) {
  const long long id = bridge::argument<long long>(args, "id");
  auto it = connections_.find(id);
  if (it == connections_.end()) {
    reply.fail("WebSocket connection " + std::to_string(id) + " not found");
    return nullptr;
  }
  return it->second.connection;
}

void WebSocketService::send(const Json& args, const Reply& reply) {
  SoupWebsocketConnection* connection = find(args, reply);
  if (connection == nullptr) return;
  // A request without a message is parsed as JSON null, which leaves the verdict to
  // parse_outgoing.
  auto message = parse_outgoing(args.value("message", Json(nullptr)));
  if (!message.ok()) {
    reply.fail(message.error());
    return;
  }
  // Being in the map is not enough: the entry outlasts the open state until the closed signal, and
  // libsoup sends only on an open connection.
  if (soup_websocket_connection_get_state(connection) != SOUP_WEBSOCKET_STATE_OPEN) {
    reply.fail("WebSocket connection " + std::to_string(args["id"].get<long long>()) + " is closing");
    return;
  }
  const std::string& data = message.value().data;
  GBytes* bytes = g_bytes_new(data.data(), data.size());
  soup_websocket_connection_send_message(
      connection, message.value().kind == Kind::Text ? SOUP_WEBSOCKET_DATA_TEXT : SOUP_WEBSOCKET_DATA_BINARY, bytes);
  g_bytes_unref(bytes);
  // Success means the message was handed to libsoup, not that the peer received it.
  reply.ok();
}

void WebSocketService::disconnect(const Json& args, const Reply& reply) {
  SoupWebsocketConnection* connection = find(args, reply);
  if (connection == nullptr) return;
  // This only starts the closing handshake; the entry goes later, in on_closed. A second
  // disconnect in between skips the close and still succeeds.
  if (soup_websocket_connection_get_state(connection) == SOUP_WEBSOCKET_STATE_OPEN) {
    soup_websocket_connection_close(connection, kClientCloseCode, kClientCloseReason);
  }
  reply.ok();
}

void WebSocketService::deliver(long long id, Json message) {
  emit_(kMessageEvent, delivery(id, std::move(message)));
}

void WebSocketService::forget(long long id) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  SoupWebsocketConnection* connection = it->second.connection;
  // Erased now, so the id stops resolving at once and the destructor cannot release the same
  // reference a second time. The link is not deleted here; it goes with the signal handlers.
  connections_.erase(it);
  // The connection is still inside its own signal: let it go once that has returned.
  g_idle_add_once([](gpointer connection) { g_object_unref(connection); }, connection);
}

void WebSocketService::on_message(SoupWebsocketConnection*, gint type, GBytes* bytes, Link* link) {
  const Kind kind = type == SOUP_WEBSOCKET_DATA_TEXT ? Kind::Text : Kind::Binary;
  link->service->deliver(link->id, data_record(kind, view_of(bytes)));
}

// The pong signal is declared with a GBytes but libsoup 3.2 emits a GByteArray in its place, so
// its payload cannot be read safely: the page gets the Pong record without it (nothing uses a
// pong's application data).
void WebSocketService::on_pong(SoupWebsocketConnection*, gpointer, Link* link) {
  link->service->deliver(link->id, data_record(Kind::Pong, {}));
}

// Reports the failure but keeps the entry, since only on_closed forgets a connection.
void WebSocketService::on_error(SoupWebsocketConnection*, GError* error, Link* link) {
  link->service->deliver(link->id, std::string("WebSocket error: ") + error->message);
}

void WebSocketService::on_closed(SoupWebsocketConnection* connection, Link* link) {
  const gushort code = soup_websocket_connection_get_close_code(connection);
  // Code 0 means that no close code came from the peer, so the page gets the failure text instead
  // of a close record.
  if (code == 0) {
    link->service->deliver(link->id, kDroppedFailure);
  } else {
    const char* reason = soup_websocket_connection_get_close_data(connection);
    // The close data may be null, which becomes an empty reason.
    link->service->deliver(link->id, close_record(code, reason ? reason : ""));
  }
  // Last, after the delivery; the link is still valid here because forget puts off releasing the
  // connection.
  link->service->forget(link->id);
}

}  // namespace kivora::gtk
