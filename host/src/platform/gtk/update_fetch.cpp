/*
 * Downloads one address with libsoup as a chain of main loop callbacks that share a heap-allocated
 * BodyRead. send issues the request, on_sent examines the answer and either follows a redirect
 * back into send or starts the body, and on_piece and read_next then alternate until the stream
 * ends. Beside this chain a timer checks the limits and an outside cancellable may fire; both only
 * cancel the inner cancellable, and the pending operation then fails and ends the fetch. Every
 * ending goes through BodyRead::finish.
 */
#include "platform/gtk/update_fetch.h"

#include "update/update_address.h"

namespace kivora::gtk {
namespace {

constexpr gsize kPiece = 64 * 1024;
// Limits are also checked by the clock, because a server that sends nothing triggers no read
// callback.
constexpr guint kCheckIntervalMs = 250;
constexpr int kMaxRedirects = 5;

// Frees the error, so the caller must not use it afterwards; null is accepted.
std::string take_error(GError* error) {
  std::string message = error != nullptr ? error->message : "неизвестная ошибка";
  g_clear_error(&error);
  return message;
}

// One fetch in flight; it deletes itself once `finished` has been called.
struct BodyRead {
  UpdateFile file;
  int redirects = 0;
  BodyHandlers handlers;
  update::DownloadWatch watch;
  SoupMessage* message = nullptr;
  GInputStream* stream = nullptr;
  GCancellable* cancellable = g_cancellable_new();
  GCancellable* outside = nullptr;  // the caller's, which cancels this one
  gulong outside_handler = 0;
  guint timer = 0;
  std::optional<std::uint64_t> expected;
  std::uint64_t received = 0;
  std::string stopped;  // the limit that cancelled the fetch

  // The watch starts counting here, before the request is sent, so connecting and redirects use up
  // the same time.
  BodyRead(UpdateFile f, BodyHandlers h, const update::DownloadLimits& limits)
      : file(std::move(f)), handlers(std::move(h)), watch(limits, update::Clock::now()) {}
  ~BodyRead() {
    if (timer != 0) g_source_remove(timer);
    if (outside != nullptr) {
      // Disconnected before the object goes away, so that a later cancel by the caller cannot
      // reach freed memory.
      g_cancellable_disconnect(outside, outside_handler);
      g_object_unref(outside);
    }
    if (stream != nullptr) g_object_unref(stream);
    if (message != nullptr) g_object_unref(message);
    g_object_unref(cancellable);
  }

  // The object is gone when this returns, so each caller must return at once without touching
  // `read`.
  void finish(const Result<Done>& outcome) {
    handlers.finished(outcome);
    delete this;
  }
  void fail(const std::string& error) { finish(Result<Done>::failure(error)); }
  // The reason to give for an operation that ended with `error`.
  std::string reason(GError* error, const std::string& prefix) {
    std::string text = take_error(error);
    // After a cancellation the error only says that the operation was cancelled, so the recorded
    // cause replaces both prefix and text.
    return stopped.empty() ? prefix + text : stopped;
  }
};

gboolean on_check(gpointer data) {
  auto* read = static_cast<BodyRead*>(data);
  auto within = read->watch.check(update::Clock::now());
  if (within.ok()) return G_SOURCE_CONTINUE;
  // Only records the cause and cancels; the pending send or read still completes with an error,
  // and that callback finishes the fetch. Finishing here would free the object while that
  // operation still points to it.
  read->stopped = within.error();
  // The source ends with this return, so the destructor must not remove it again.
  read->timer = 0;
  g_cancellable_cancel(read->cancellable);
  return G_SOURCE_REMOVE;
}

void read_next(BodyRead* read);

void on_piece(GObject* stream, GAsyncResult* result, gpointer data) {
  auto* read = static_cast<BodyRead*>(data);
  GError* error = nullptr;
  GBytes* piece = g_input_stream_read_bytes_finish(G_INPUT_STREAM(stream), result, &error);
  // Null means an error, while an end of stream arrives as an empty piece.
  if (piece == nullptr) {
    read->fail(read->reason(error, "Загрузка обновления прервалась: "));
    return;
  }
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(piece, &size));
  std::string_view view(bytes != nullptr ? bytes : "", size);
  if (size == 0) {
    g_bytes_unref(piece);
    // A connection closed early can look like a normal end: with 1000 bytes announced and 900
    // received the fetch fails. Without an announced length there is nothing to compare and the
    // end is accepted.
    if (read->expected && read->received != *read->expected) {
      read->fail("Загрузка обновления прервалась: получено " + update::megabytes_text(read->received) + " из " +
                 update::megabytes_text(*read->expected));
      return;
    }
    read->finish(Result<Done>::success({}));
    return;
  }
  read->received += size;
  auto within = read->watch.arrived(size, update::Clock::now());
  // The watch judges the piece first, so bytes that break a limit never reach the handler.
  auto taken = within.ok() ? read->handlers.piece(view) : within;
  // `view` points into this buffer, so it is released only after the handler has returned.
  g_bytes_unref(piece);
  if (!taken.ok()) {
    read->fail(taken.error());
    return;
  }
  // The next read is requested only once this piece has been taken, so at most one piece of up to
  // 64 KiB is held here.
  read_next(read);
}

void read_next(BodyRead* read) {
  g_input_stream_read_bytes_async(read->stream, kPiece, G_PRIORITY_DEFAULT, read->cancellable, on_piece, read);
}

void send(BodyRead* read, SoupSession* session, const std::string& address);

// Other 3xx codes, such as 304, are not followed and go to the headers handler like any final
// status.
bool is_redirect(guint status) {
  return status == SOUP_STATUS_MOVED_PERMANENTLY || status == SOUP_STATUS_FOUND || status == SOUP_STATUS_SEE_OTHER ||
         status == SOUP_STATUS_TEMPORARY_REDIRECT || status == SOUP_STATUS_PERMANENT_REDIRECT;
}

// The address a redirect leads to, resolved against the current one; empty when it does not parse.
std::string redirect_target(SoupMessage* message, const char* location) {
  const auto flags = static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS);
  GUri* next = g_uri_parse_relative(soup_message_get_uri(message), location, flags, nullptr);
  if (next == nullptr) return {};
  gchar* text = g_uri_to_string(next);
  std::string target = text;
  g_free(text);
  g_uri_unref(next);
  return target;
}

// Follows a redirect itself, so that the next address is checked before anything is sent to it.
void follow(BodyRead* read, SoupSession* session, const char* location) {
  const std::string target = location != nullptr ? redirect_target(read->message, location) : std::string();
  if (target.empty()) {
    read->fail("Сервер обновлений перенаправил на неверный адрес");
    return;
  }
  if (!update::allowed_update_address(target, read->file.loopback_http)) {
    read->fail("Сервер обновлений перенаправил на незащищённый адрес: " + target);
    return;
  }
  // Counted before the comparison, so five redirects are followed and the sixth fails.
  if (++read->redirects > kMaxRedirects) {
    read->fail("Сервер обновлений перенаправил слишком много раз");
    return;
  }
  // The old answer is released before send stores the next message; the target was copied into a
  // string beforehand.
  g_clear_object(&read->stream);
  g_clear_object(&read->message);
  send(read, session, target);
}

void on_sent(GObject* session, GAsyncResult* result, gpointer data) {
  auto* read = static_cast<BodyRead*>(data);
  GError* error = nullptr;
  read->stream = soup_session_send_finish(SOUP_SESSION(session), result, &error);
  if (read->stream == nullptr) {
    read->fail(read->reason(error, "Сервер обновлений недоступен: "));
    return;
  }
  SoupMessageHeaders* headers = soup_message_get_response_headers(read->message);
  if (is_redirect(soup_message_get_status(read->message))) {
    // Redirects leave before the length is read, so `expected` only ever describes the final
    // answer.
    follow(read, SOUP_SESSION(session), soup_message_headers_get_one(headers, "Location"));
    return;
  }
  // A chunked answer carries no length, and `expected` then stays empty.
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH)
    read->expected = static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
  // An announced size beyond the limits is refused before the handler hears of the answer and
  // before any body is read.
  auto accepted = read->expected ? read->watch.announced(*read->expected) : Result<Done>::success({});
  if (accepted.ok()) accepted = read->handlers.headers(soup_message_get_status(read->message), read->expected);
  if (!accepted.ok()) {
    read->fail(accepted.error());
    return;
  }
  read_next(read);
}

void on_outside_cancel(GCancellable*, gpointer data) {
  auto* read = static_cast<BodyRead*>(data);
  // Keeps the reason of a limit that had already stopped the fetch.
  if (read->stopped.empty()) read->stopped = "Загрузка обновления отменена";
  g_cancellable_cancel(read->cancellable);
}

// Used for the first request and for each redirect; the address must already have been checked by
// the caller.
void send(BodyRead* read, SoupSession* session, const std::string& address) {
  read->message = soup_message_new(SOUP_METHOD_GET, address.c_str());
  if (read->message == nullptr) {
    read->fail("Неверный адрес на сервере обновлений: " + address);
    return;
  }
  // Keeps libsoup from following redirects by itself, which would bypass the check in follow.
  soup_message_add_flags(read->message, SOUP_MESSAGE_NO_REDIRECT);
  if (read->file.accept != nullptr)
    soup_message_headers_replace(soup_message_get_request_headers(read->message), "Accept", read->file.accept);
  soup_session_send_async(session, read->message, G_PRIORITY_DEFAULT, read->cancellable, on_sent, read);
}

}  // namespace

void fetch_update_file(SoupSession* session, const UpdateFile& file, const update::DownloadLimits& limits,
                       BodyHandlers handlers, GCancellable* cancellable) {
  auto* read = new BodyRead(file, std::move(handlers), limits);
  if (cancellable != nullptr) {
    read->outside = G_CANCELLABLE(g_object_ref(cancellable));
    // Runs at once when it was cancelled already.
    read->outside_handler = g_cancellable_connect(cancellable, G_CALLBACK(on_outside_cancel), read, nullptr);
  }
  read->timer = g_timeout_add(kCheckIntervalMs, on_check, read);
  send(read, session, file.address);
}

}  // namespace kivora::gtk
