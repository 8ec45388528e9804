/*
 * Sends a response body in equal slices from a GLib timer. write_trickled() fills in the head,
 * keeps its own copy of the body in a Trickle and starts the timer; tick() then appends one slice
 * per run until the body is complete. The Trickle belongs to the timer and is freed by end() when
 * the last slice is out or the message has finished early. The Service must outlive the timer,
 * since each slice looks at its fault count.
 */
#include "http/trickle.h"

#include <algorithm>

#include "http/server.h"

namespace kivora::service {
namespace {

constexpr guint kTickMs = 100;

// Created with a positional initializer, so the order of the fields up to clears has to match the
// one in write_trickled.
struct Trickle {
  SoupServerMessage* msg;
  std::string body;
  size_t sent = 0;
  size_t slice;
  Service* service;
  long long clears;  // the faults' removals when it began
  bool finished = false;
  gulong finished_handler = 0;
};

// The signal handler is removed before the delete, because it would otherwise write to freed
// memory if the message finished later.
void end(Trickle* t) {
  g_signal_handler_disconnect(t->msg, t->finished_handler);
  g_object_unref(t->msg);
  delete t;
}

gboolean tick(gpointer data) {
  auto* t = static_cast<Trickle*>(data);
  // the client went away, or the answer ended some other way
  if (t->finished) {
    end(t);
    return G_SOURCE_REMOVE;
  }
  size_t left = t->body.size() - t->sent;
  // An unchanged count sends one slice, or less at the end: a slice of 1600 and a body of 4000
  // give 1600, 1600 and 800. A changed count sends everything left.
  size_t n = t->service->faults().clears() == t->clears ? std::min(t->slice, left) : left;
  auto* body = soup_server_message_get_response_body(t->msg);
  // The bytes are copied because end() may free our body before libsoup has written them.
  soup_message_body_append(body, SOUP_MEMORY_COPY, t->body.data() + t->sent, n);
  t->sent += n;
  bool done = t->sent == t->body.size();
  if (done) soup_message_body_complete(body);
  // Lets libsoup write what was just appended; it waits again when it runs out of chunks.
  soup_server_message_unpause(t->msg);
  if (!done) return G_SOURCE_CONTINUE;
  end(t);
  return G_SOURCE_REMOVE;
}

}  // namespace

void write_trickled(SoupServerMessage* msg, const Response& response, Service& service, long long logged,
                    int bytes_per_second) {
  // A copy, because the caller's response may be gone by the first tick.
  std::string body = response.body;
  if (!response.file.empty()) {
    gchar* contents = nullptr;
    gsize length = 0;
    // The file is read whole up front, since its length must be announced before the first slice.
    if (!g_file_get_contents(response.file.c_str(), &contents, &length, nullptr)) {
      if (logged) service.requests().set_status(logged, 404);
      write_response(msg, Response::error(404, "no such file"));
      return;
    }
    body.assign(contents, length);
    g_free(contents);
  }
  if (logged) service.requests().set_status(logged, response.status);

  auto* out = soup_server_message_get_response_headers(msg);
  for (const auto& [name, value] : response.headers) soup_message_headers_replace(out, name.c_str(), value.c_str());
  add_cors(msg);
  soup_server_message_set_status(msg, response.status, nullptr);
  if (!response.content_type.empty()) soup_message_headers_set_content_type(out, response.content_type.c_str(), nullptr);
  soup_message_headers_replace(out, "Cache-Control", "no-cache");
  soup_message_headers_set_content_length(out, static_cast<goffset>(body.size()));

  // At least one byte, or a low rate would never finish: 5 bytes per second gives 5 * 100 / 1000 =
  // 0, raised to 1.
  auto slice = std::max<size_t>(1, static_cast<size_t>(bytes_per_second) * kTickMs / 1000);
  auto* t = new Trickle{static_cast<SoupServerMessage*>(g_object_ref(msg)), std::move(body), 0, slice, &service,
                        service.faults().clears()};
  // The handler just sets the flag. The timer still holds the pointer, so freeing is left to the
  // next tick.
  t->finished_handler = g_signal_connect(msg, "finished", G_CALLBACK(+[](SoupServerMessage*, gpointer data) {
                                           static_cast<Trickle*>(data)->finished = true;
                                         }), t);
  soup_server_message_pause(msg);
  g_timeout_add(kTickMs, tick, t);
}

}  // namespace kivora::service
