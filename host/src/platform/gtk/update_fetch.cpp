#include "platform/gtk/update_fetch.h"

namespace kivora::gtk {
namespace {

constexpr gsize kPiece = 64 * 1024;
constexpr guint kCheckIntervalMs = 250;

std::string take_error(GError* error) {
  std::string message = error != nullptr ? error->message : "неизвестная ошибка";
  g_clear_error(&error);
  return message;
}

// One fetch in flight; it deletes itself once `finished` has been called.
struct BodyRead {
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

  BodyRead(BodyHandlers h, const update::DownloadLimits& limits)
      : handlers(std::move(h)), watch(limits, update::Clock::now()) {}
  ~BodyRead() {
    if (timer != 0) g_source_remove(timer);
    if (outside != nullptr) {
      g_cancellable_disconnect(outside, outside_handler);
      g_object_unref(outside);
    }
    if (stream != nullptr) g_object_unref(stream);
    if (message != nullptr) g_object_unref(message);
    g_object_unref(cancellable);
  }

  void finish(const Result<Done>& outcome) {
    handlers.finished(outcome);
    delete this;
  }
  void fail(const std::string& error) { finish(Result<Done>::failure(error)); }
  // The reason to give for an operation that ended with `error`.
  std::string reason(GError* error, const std::string& prefix) {
    std::string text = take_error(error);
    return stopped.empty() ? prefix + text : stopped;
  }
};

gboolean on_check(gpointer data) {
  auto* read = static_cast<BodyRead*>(data);
  auto within = read->watch.check(update::Clock::now());
  if (within.ok()) return G_SOURCE_CONTINUE;
  read->stopped = within.error();
  read->timer = 0;
  g_cancellable_cancel(read->cancellable);
  return G_SOURCE_REMOVE;
}

void read_next(BodyRead* read);

void on_piece(GObject* stream, GAsyncResult* result, gpointer data) {
  auto* read = static_cast<BodyRead*>(data);
  GError* error = nullptr;
  GBytes* piece = g_input_stream_read_bytes_finish(G_INPUT_STREAM(stream), result, &error);
  if (piece == nullptr) {
    read->fail(read->reason(error, "Загрузка обновления прервалась: "));
    return;
  }
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(piece, &size));
  std::string_view view(bytes != nullptr ? bytes : "", size);
  if (size == 0) {
    g_bytes_unref(piece);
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
  auto taken = within.ok() ? read->handlers.piece(view) : within;
  g_bytes_unref(piece);
  if (!taken.ok()) {
    read->fail(taken.error());
    return;
  }
  read_next(read);
}

void read_next(BodyRead* read) {
  g_input_stream_read_bytes_async(read->stream, kPiece, G_PRIORITY_DEFAULT, read->cancellable, on_piece, read);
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
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH)
    read->expected = static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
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
  if (read->stopped.empty()) read->stopped = "Загрузка обновления отменена";
  g_cancellable_cancel(read->cancellable);
}

}  // namespace

void fetch_update_file(SoupSession* session, const std::string& address, const update::DownloadLimits& limits,
               BodyHandlers handlers, GCancellable* cancellable) {
  auto* read = new BodyRead(std::move(handlers), limits);
  if (cancellable != nullptr) {
    read->outside = G_CANCELLABLE(g_object_ref(cancellable));
    // Runs at once when it was cancelled already.
    read->outside_handler = g_cancellable_connect(cancellable, G_CALLBACK(on_outside_cancel), read, nullptr);
  }
  read->message = soup_message_new(SOUP_METHOD_GET, address.c_str());
  if (read->message == nullptr) {
    read->fail("Неверный адрес на сервере обновлений: " + address);
    return;
  }
  read->timer = g_timeout_add(kCheckIntervalMs, on_check, read);
  soup_session_send_async(session, read->message, G_PRIORITY_DEFAULT, read->cancellable, on_sent, read);
}

}  // namespace kivora::gtk
