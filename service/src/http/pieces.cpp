/*
 * Takes the complete body off a libsoup message and feeds it back slice by slice from a GLib
 * timer. A Pieces object carries the state between ticks and holds references to the message and
 * the body; finish() releases it once, after the last slice, for an empty body, or on the tick
 * after the message ended early.
 */
#include "http/pieces.h"

#include <algorithm>
#include <utility>

namespace kivora::service {
namespace {

struct Pieces {
  SoupServerMessage* msg;
  GBytes* body;
  size_t sent = 0;
  size_t piece;
  std::function<bool()> hurry;
  bool finished = false;
  gulong finished_handler = 0;
};

void finish(Pieces* p) {
  // The handler points at p, so it goes before p is deleted.
  g_signal_handler_disconnect(p->msg, p->finished_handler);
  g_bytes_unref(p->body);
  g_object_unref(p->msg);
  delete p;
}

gboolean next_piece(gpointer data) {
  auto* p = static_cast<Pieces*>(data);
  // the client went away, or the answer ended some other way
  if (p->finished) {
    finish(p);
    return G_SOURCE_REMOVE;
  }
  auto* out = soup_server_message_get_response_body(p->msg);
  size_t size = g_bytes_get_size(p->body);
  size_t left = size - p->sent;
  // A 10-byte body in pieces of 4 goes out as 4, 4, 2; if hurry turns true after the first, as 4,
  // 6.
  size_t length = p->hurry && p->hurry() ? left : std::min(p->piece, left);
  GBytes* piece = g_bytes_new_from_bytes(p->body, p->sent, length);
  soup_message_body_append_bytes(out, piece);
  g_bytes_unref(piece);
  p->sent += length;
  bool last = p->sent >= size;
  if (last) soup_message_body_complete(out);
  soup_server_message_unpause(p->msg);
  if (!last) return G_SOURCE_CONTINUE;
  finish(p);
  return G_SOURCE_REMOVE;
}

}  // namespace

void send_in_pieces(SoupServerMessage* msg, size_t piece_bytes, unsigned interval_ms, std::function<bool()> hurry) {
  auto* out = soup_server_message_get_response_body(msg);
  GBytes* body = soup_message_body_flatten(out);
  soup_message_body_truncate(out);
  soup_message_body_set_accumulate(out, FALSE);
  auto* headers = soup_server_message_get_response_headers(msg);
  soup_message_headers_set_content_length(headers, static_cast<goffset>(g_bytes_get_size(body)));
  // A piece of zero bytes would never get to the end, hence at least 1.
  auto* p = new Pieces{static_cast<SoupServerMessage*>(g_object_ref(msg)), body, 0, std::max<size_t>(piece_bytes, 1),
                       std::move(hurry)};
  p->finished_handler = g_signal_connect(msg, "finished", G_CALLBACK(+[](SoupServerMessage*, gpointer data) {
                                           // Only sets a flag, because the timer still holds the
                                           // pointer.
                                           static_cast<Pieces*>(data)->finished = true;
                                         }), p);
  soup_server_message_pause(msg);
  if (g_bytes_get_size(body) == 0) {
    soup_message_body_complete(out);
    soup_server_message_unpause(msg);
    finish(p);
    return;
  }
  g_timeout_add(std::max(interval_ms, 1u), next_piece, p);
}

}  // namespace kivora::service
