/*
 * Each request passes through two libsoup callbacks on one HttpServer. The early one sees the
 * headers before the body arrives: it refuses an announced length over the limit, or attaches a
 * BodyState that on_chunk fills. The later one, handle(), logs the request, answers preflights,
 * takes a matching fault, and otherwise builds a Request for the Router. The Response then goes
 * through answer() and write_response(), straight away or from a timer when the fault asks for a
 * delay. The BodyState hangs on the message itself, and log_request() must read it before
 * to_request() moves the body out.
 */
#include "http/server.h"

#include <algorithm>
#include <cstdio>

#include "http/form.h"
#include "http/pieces.h"

namespace kivora::service {

// Echoes the caller's Origin, or sends "*" when the request has none.
void add_cors(SoupServerMessage* msg) {
  auto* in = soup_server_message_get_request_headers(msg);
  auto* out = soup_server_message_get_response_headers(msg);
  const char* origin = soup_message_headers_get_one(in, "Origin");
  // Tokens travel in the Authorization header, never in cookies, so any origin may read.
  soup_message_headers_replace(out, "Access-Control-Allow-Origin", origin ? origin : "*");
  // The answer differs by origin here, so a shared cache has to keep one copy per Origin.
  // Appending leaves a Vary value set by a route in place.
  if (origin) soup_message_headers_append(out, "Vary", "Origin");
}

namespace {

// The request body as read so far, kept by us so that no more than the cap is ever held.
struct BodyState {
  // Largest accepted size in bytes, fixed by on_early from the request path.
  size_t limit;
  std::string data;
  // Stays true once set; log_request and handle read it to tell a refused body from an empty one.
  bool overflow = false;
};

// Null when on_early refused the request before attaching a state, so callers test the result.
BodyState* body_state(SoupServerMessage* msg) {
  return static_cast<BodyState*>(g_object_get_data(G_OBJECT(msg), "kivora-body"));
}

// Adds one chunk unless the total would pass the limit. With a limit of 65536 and 65000 bytes
// held, a chunk of 1000 would make 66000, so the body is dropped and marked.
void on_chunk(SoupServerMessage*, GBytes* chunk, gpointer data) {
  auto* state = static_cast<BodyState*>(data);
  gsize size = 0;
  auto* bytes = static_cast<const char*>(g_bytes_get_data(chunk, &size));
  // The flag is tested first because clearing the data resets its size to 0. Without it, later
  // chunks would fit again and a body lacking its beginning would reach the router.
  if (state->overflow || state->data.size() + size > state->limit) {
    state->overflow = true;
    state->data.clear();
    return;
  }
  state->data.append(bytes, size);
}

// Copies what the handlers need out of libsoup's message. Called inside handle's try block, so an
// HttpError raised while converting becomes an ordinary error answer.
Request to_request(SoupServerMessage* msg) {
  Request request;
  request.method = soup_server_message_get_method(msg);
  GUri* uri = soup_server_message_get_uri(msg);
  request.path = g_uri_get_path(uri);
  if (const char* query = g_uri_get_query(uri)) request.query = form_values(query, "the query holds an invalid escape");
  SoupMessageHeadersIter it;
  const char *name, *value;
  soup_message_headers_iter_init(&it, soup_server_message_get_request_headers(msg));
  while (soup_message_headers_iter_next(&it, &name, &value)) {
    gchar* lower = g_ascii_strdown(name, -1);
    // Names are lowered to match Request::header lookups. When a header is repeated, the last
    // value read replaces the earlier one.
    request.headers[lower] = value;
    g_free(lower);
  }
  // Moving avoids a second copy of up to 8 MiB, but leaves the state's data unusable afterwards,
  // so the request has to be logged before this point.
  if (auto* state = body_state(msg)) request.body = std::move(state->data);
  if (const char* host = soup_server_message_get_remote_host(msg)) request.remote_ip = host;
  return request;
}

// Answers on the raw connection: the status line and headers with the whole body's length, then
// only the first bytes of the body, then the connection closes.
void write_cut_short(SoupServerMessage* msg, const Response& response) {
  // From here libsoup no longer writes the answer and the stream is ours to close and unref. That
  // is why the head below is composed by hand.
  GIOStream* stream = soup_server_message_steal_connection(msg);
  if (stream == nullptr) return;
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " OK\r\nContent-Type: " +
                     response.content_type + "\r\nContent-Length: " + std::to_string(response.body.size()) +
                     "\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n\r\n";
  // With a body of 1000 bytes and cut_at 300, the head announces 1000 and 300 bytes follow. A
  // cut_at beyond the body's end sends the whole body.
  head.append(response.body, 0, std::min(*response.cut_at, response.body.size()));
  GOutputStream* out = g_io_stream_get_output_stream(stream);
  g_output_stream_write_all(out, head.data(), head.size(), nullptr, nullptr, nullptr);
  g_io_stream_close(stream, nullptr, nullptr);
  g_object_unref(stream);
}

// How a fault paces the body: trickled at a rate, or in pieces (none of it without a fault).
struct Pacing {
  int bytes_per_second = 0;
  int piece_bytes = 0;
  int piece_ms = 0;
};

// What a postponed answer needs after handle() has returned: its own Response and a reference on
// the message. The Service is merely pointed at and must outlive the timer.
struct Delayed {
  SoupServerMessage* msg;
  Response response;
  Service* service;
  long long logged;
  Pacing pacing;
};

// A trickled body goes a slice every tenth of a second.
constexpr unsigned kTrickleTickMs = 100;

// Answers with the status and headers at once (the whole length announced), then the body: at
// once, trickled at `bytes_per_second` (the rest at once when the injected faults are removed), or
// in pieces of `piece_bytes` every `piece_ms`.
void answer(SoupServerMessage* msg, const Response& response, Service& service, long long logged, Pacing pacing) {
  // An id of 0 means the request is not in the log, so there is no entry to update.
  if (logged) service.requests().set_status(logged, response.status);
  write_response(msg, response);
  // The connection was taken over and closed by write_cut_short, so there is nothing left to pace.
  if (response.cut_at) return;
  if (pacing.bytes_per_second > 0) {
    // The count is remembered rather than a flag: when it differs later, faults were removed after
    // this answer began, and the callback reports it.
    const long long clears = service.faults().clears();
    // Bytes per slice are the rate times the tick: 50000 bytes per second at 100 ms gives 5000.
    send_in_pieces(msg, static_cast<size_t>(pacing.bytes_per_second) * kTrickleTickMs / 1000, kTrickleTickMs,
                   [&service, clears] { return service.faults().clears() != clears; });
  } else if (pacing.piece_bytes > 0) {
    send_in_pieces(msg, static_cast<size_t>(pacing.piece_bytes), static_cast<unsigned>(pacing.piece_ms));
  }
}

}  // namespace

// Called by on_early for a request it refuses and by handle() for the others, so one request gets
// one entry.
long long log_request(Service& service, SoupServerMessage* msg) {
  GUri* uri = soup_server_message_get_uri(msg);
  std::string path = g_uri_get_path(uri);
  // rfind with position 0 matches at the start of the path alone, so it works as a prefix test.
  if (path.rfind("/test-control/", 0) == 0) return 0;
  LoggedRequest entry;
  entry.at = now_precise();
  entry.method = soup_server_message_get_method(msg);
  entry.target = path;
  if (const char* query = g_uri_get_query(uri)) entry.target += std::string("?") + query;
  auto* in = soup_server_message_get_request_headers(msg);
  SoupMessageHeadersIter it;
  const char *name, *value;
  soup_message_headers_iter_init(&it, in);
  while (soup_message_headers_iter_next(&it, &name, &value)) {
    gchar* lower = g_ascii_strdown(name, -1);
    entry.headers[lower] = value;
    g_free(lower);
  }
  const char* type = soup_message_headers_get_one(in, "Content-Type");
  auto* state = body_state(msg);
  goffset length = soup_message_headers_get_content_length(in);
  // Without a BodyState the body was never read, so the announced length decides. A negative
  // length is raised to 0 first, since the cast to size_t would turn it into a huge number.
  bool over_limit = state ? state->overflow : static_cast<size_t>(std::max<goffset>(length, 0)) > body_limit_for(path);
  describe_body(entry, type ? type : "", state ? state->data : std::string(), over_limit);
  // An oversized body is not kept, so its size is taken from the header; a chunked one has no
  // announced length and keeps what describe_body set.
  if (over_limit && length > 0) entry.body_size = static_cast<size_t>(length);
  return service.requests().record(std::move(entry));
}

// Uploads may take 8 MiB, other paths 64 KiB. Both on_early and log_request use this, which keeps
// the refusal and the log entry in agreement.
size_t body_limit_for(const std::string& path) {
  return path.rfind("/api/media/a/upload/", 0) == 0 ? kMaxUploadBytes : kMaxBodyBytes;
}

// Chooses the source of the body in a fixed order: a cut answer first, then a file, then the text
// in the response. A set file therefore wins over a set body.
void write_response(SoupServerMessage* msg, const Response& response) {
  auto* out = soup_server_message_get_response_headers(msg);
  for (const auto& [name, value] : response.headers) soup_message_headers_replace(out, name.c_str(), value.c_str());
  add_cors(msg);
  if (response.cut_at) {
    write_cut_short(msg, response);
    return;
  }
  if (!response.file.empty()) {
    GError* error = nullptr;
    GMappedFile* mapped = g_mapped_file_new(response.file.c_str(), FALSE, &error);
    if (!mapped) {
      g_clear_error(&error);
      // The error response has neither a file nor a cut, so this call goes no deeper than one
      // level.
      write_response(msg, Response::error(404, "no such file"));
      return;
    }
    // The bytes hold their own reference on the mapping, so it can be released at once, and the
    // message body in turn keeps the bytes alive after our unref.
    GBytes* bytes = g_mapped_file_get_bytes(mapped);
    g_mapped_file_unref(mapped);
    soup_server_message_set_status(msg, response.status, nullptr);
    soup_message_headers_set_content_type(out, response.content_type.c_str(), nullptr);
    soup_message_headers_replace(out, "Cache-Control", "no-cache");
    soup_message_body_append_bytes(soup_server_message_get_response_body(msg), bytes);
    g_bytes_unref(bytes);
    return;
  }
  soup_server_message_set_status(msg, response.status, nullptr);
  // An answer with neither type nor body, such as a 204 preflight or a redirect, gets no
  // Content-Type. Otherwise the body is copied, because the Response may be gone before libsoup
  // sends it.
  if (!response.content_type.empty() || !response.body.empty())
    soup_server_message_set_response(msg, response.content_type.empty() ? "text/plain" : response.content_type.c_str(),
                                     SOUP_MEMORY_COPY, response.body.data(), response.body.size());
}

// raw-paths keeps percent-escapes in the path, so an escaped slash inside a segment is not
// mistaken for a separator.
HttpServer::HttpServer(Service& service, Router& router)
    : service_(service), router_(router), server_(soup_server_new("server-header", "kivora-service", "raw-paths", TRUE, nullptr)) {
  // The null path registers both callbacks for all paths. They receive this as a plain pointer, so
  // the object has to stay at its address while the server runs.
  soup_server_add_early_handler(server_, nullptr, on_early, this, nullptr);
  soup_server_add_handler(server_, nullptr, on_request, this, nullptr);
}

HttpServer::~HttpServer() {
  // Listening and open connections stop before our reference goes, because the callbacks still
  // point at this object.
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

int HttpServer::listen(int port) {
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, static_cast<guint16>(port));
  g_object_unref(loopback);
  GError* error = nullptr;
  gboolean ok = soup_server_listen(server_, address, static_cast<SoupServerListenOptions>(0), &error);
  g_object_unref(address);
  if (!ok) {
    std::string message = error ? error->message : "unknown error";
    // Read before g_clear_error frees the error, as the message was.
    bool busy = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_ADDRESS_IN_USE);
    g_clear_error(&error);
    throw ServiceError(busy ? "port " + std::to_string(port) + " on 127.0.0.1 is already in use"
                            : "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + message);
  }
  // Asking the server for its address gives the real port when 0 was requested and the system
  // picked one.
  GSList* uris = soup_server_get_uris(server_);
  int bound = uris ? g_uri_get_port(static_cast<GUri*>(uris->data)) : port;
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  service_.set_port(bound);
  return bound;
}

void HttpServer::on_early(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
  auto limit = body_limit_for(path);
  goffset length = soup_message_headers_get_content_length(soup_server_message_get_request_headers(msg));
  // A length equal to the limit passes: 65536 is accepted and 65537 is refused on an ordinary
  // path.
  if (length > 0 && static_cast<size_t>(length) > limit) {
    auto& service = static_cast<HttpServer*>(self)->service_;
    // Setting a status in an early handler makes libsoup skip the normal one, so handle() will not
    // log this request and it is done here.
    if (auto logged = log_request(service, msg)) service.requests().set_status(logged, 413);
    write_response(msg, Response::error(413, "the body is too large"));
    return;
  }
  // Bodies without a length (chunked) are counted as they arrive instead of being buffered whole.
  auto* state = new BodyState{limit, {}};
  // The state belongs to the message and is deleted with it, so on_chunk can hold a plain pointer.
  g_object_set_data_full(G_OBJECT(msg), "kivora-body", state, [](gpointer p) { delete static_cast<BodyState*>(p); });
  // Stops libsoup from keeping its own full copy of the body beside ours.
  soup_message_body_set_accumulate(soup_server_message_get_request_body(msg), FALSE);
  g_signal_connect(msg, "got-chunk", G_CALLBACK(on_chunk), state);
}

void HttpServer::on_request(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer self) {
  static_cast<HttpServer*>(self)->handle(msg);
}

// Runs when the body has been received or dropped. Each path through it logs the request first and
// then answers once, here or from the timer.
void HttpServer::handle(SoupServerMessage* msg) {
  std::string method = soup_server_message_get_method(msg);
  std::string path = g_uri_get_path(soup_server_message_get_uri(msg));
  auto* in = soup_server_message_get_request_headers(msg);
  long long logged = log_request(service_, msg);
  // An OPTIONS request without this header is no preflight and goes on to the router. Preflights
  // return before take(), so they do not use up a fault meant for the real request.
  if (method == "OPTIONS" && soup_message_headers_get_one(in, "Access-Control-Request-Method")) {
    Response preflight;
    preflight.status = 204;
    preflight.headers = {{"Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, OPTIONS"},
                         {"Access-Control-Allow-Headers", "Authorization, Content-Type"},
                         {"Access-Control-Max-Age", "600"}};
    if (logged) service_.requests().set_status(logged, preflight.status);
    write_response(msg, preflight);
    return;
  }
  // The control API is exempt, so an injected fault cannot block the calls that manage faults.
  auto fault = path.rfind("/test-control/", 0) == 0 ? std::nullopt : service_.faults().take(method, path);
  Response response;
  // A fault with a status replaces the route entirely: the router is not called and the handler
  // has no side effects.
  if (fault && fault->status) {
    response = Response::error(fault->status, "injected failure");
  } else if (body_state(msg) && body_state(msg)->overflow) {
    response = Response::error(413, "the body is too large");
  } else {
    try {
      response = router_.dispatch(to_request(msg));
    } catch (const HttpError& e) {
      response = Response::error(e.status, e.what());
    }
  }
  if (fault && fault->body) {
    // write_response prefers a file over a body, so the file has to be cleared for the injected
    // body to be sent. Status and content type stay as they were.
    response.file.clear();
    response.body = *fault->body;
  }
  const Pacing pacing = fault ? Pacing{fault->bytes_per_second, fault->piece_bytes, fault->piece_ms} : Pacing{};
  if (!fault || fault->delay_ms <= 0) {
    answer(msg, response, service_, logged, pacing);
    return;
  }
  // Keeps libsoup from sending an unfinished answer when this handler returns; the timer resumes
  // the message after filling it in.
  soup_server_message_pause(msg);
  auto* delayed = new Delayed{static_cast<SoupServerMessage*>(g_object_ref(msg)), std::move(response), &service_, logged, pacing};
  g_timeout_add(static_cast<guint>(fault->delay_ms), [](gpointer data) -> gboolean {
    auto* d = static_cast<Delayed*>(data);
    answer(d->msg, d->response, *d->service, d->logged, d->pacing);
    soup_server_message_unpause(d->msg);
    g_object_unref(d->msg);
    delete d;
    return G_SOURCE_REMOVE;
  }, delayed);
}

}  // namespace kivora::service
