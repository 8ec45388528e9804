#include "platform/gtk/update_service.h"

#include <gio/gio.h>
#include <sys/utsname.h>

#include <memory>

#include "app/identity.h"
#include "bridge/arguments.h"
#include "update/installer.h"
#include "update/minisign.h"
#include "update/replaceable.h"

namespace kivora::gtk {

using bridge::Json;
using bridge::Reply;

namespace {

constexpr const char* kTarget = "linux";
constexpr gsize kChunk = 64 * 1024;

std::string machine() {
  utsname name{};
  uname(&name);
  return name.machine;
}

std::string take_error(GError* error) {
  std::string message = error != nullptr ? error->message : "неизвестная ошибка";
  g_clear_error(&error);
  return message;
}

// The package check and installation, run on a worker thread.
struct Installation {
  std::string public_key;
  std::filesystem::path executable;
  std::string package;
  std::string signature;
  Reply reply;
  std::string error;
};

void install_on_worker(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* work = static_cast<Installation*>(data);
  auto key = update::parse_public_key(work->public_key);
  if (!key.ok()) {
    work->error = key.error();
  } else if (auto installed = update::install_package(key.value(), work->executable, work->package, work->signature);
             !installed.ok()) {
    work->error = installed.error();
  }
  g_task_return_boolean(task, TRUE);
}

void on_installed(GObject*, GAsyncResult* result, gpointer) {
  auto* work = static_cast<Installation*>(g_task_get_task_data(G_TASK(result)));
  if (work->error.empty()) {
    work->reply.ok();
  } else {
    g_printerr("kivora: update not installed: %s\n", work->error.c_str());
    work->reply.fail(work->error);
  }
}

}  // namespace

struct UpdateService::Download {
  UpdateService* service;
  long long rid;
  update::Manifest manifest;
  Reply reply;
  SoupMessage* message = nullptr;
  GInputStream* stream = nullptr;
  goffset expected = -1;
  std::string bytes;

  ~Download() {
    if (stream != nullptr) g_object_unref(stream);
    if (message != nullptr) g_object_unref(message);
  }
  void fail(const std::string& error) {
    g_printerr("kivora: update download failed: %s\n", error.c_str());
    reply.fail(error);
    delete this;
  }
};

struct PendingCheck {
  UpdateService* service;
  SoupMessage* message;
  Reply reply;
};

UpdateService::UpdateService(std::string update_host, std::string public_key, std::filesystem::path executable,
                             bridge::EventEmitter emit)
    : update_host_(std::move(update_host)),
      public_key_(std::move(public_key)),
      executable_(std::move(executable)),
      emit_(std::move(emit)),
      session_(soup_session_new_with_options("user-agent", (std::string(kProductName) + "/" + std::string(kVersion)).c_str(),
                                             "timeout", 60, nullptr)) {
  // The package must arrive as the bytes that were signed.
  soup_session_remove_feature_by_type(session_, SOUP_TYPE_CONTENT_DECODER);
}

UpdateService::~UpdateService() { g_object_unref(session_); }

void UpdateService::register_operations(bridge::Dispatcher& dispatcher) {
  dispatcher.add_operation("updater.check", [this](const Json&, const Reply& reply) { check(reply); });
  dispatcher.add_operation("updater.download_and_install",
                           [this](const Json& args, const Reply& reply) { download_and_install(args, reply); });
}

void UpdateService::check(const Reply& reply) {
  const auto address = update::manifest_address(update_host_, kTarget, machine());
  SoupMessage* message = soup_message_new(SOUP_METHOD_GET, address.c_str());
  if (message == nullptr) {
    reply.fail("Неверный адрес сервера обновлений: " + address);
    return;
  }
  soup_message_headers_replace(soup_message_get_request_headers(message), "Accept", "application/json");
  soup_session_send_and_read_async(session_, message, G_PRIORITY_DEFAULT, nullptr, on_manifest,
                                   new PendingCheck{this, message, reply});
}

void UpdateService::on_manifest(GObject* session, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingCheck> pending(static_cast<PendingCheck*>(data));
  GError* error = nullptr;
  GBytes* body = soup_session_send_and_read_finish(SOUP_SESSION(session), result, &error);
  const guint status = soup_message_get_status(pending->message);
  g_object_unref(pending->message);
  if (body == nullptr) {
    pending->reply.fail("Сервер обновлений недоступен: " + take_error(error));
    return;
  }
  gsize size = 0;
  const auto* data_bytes = static_cast<const char*>(g_bytes_get_data(body, &size));
  std::string text(data_bytes, size);
  g_bytes_unref(body);
  if (status == SOUP_STATUS_NO_CONTENT) {
    pending->reply.ok(nullptr);
    return;
  }
  if (status != SOUP_STATUS_OK) {
    pending->reply.fail("Сервер обновлений ответил кодом " + std::to_string(status));
    return;
  }
  auto manifest = update::parse_manifest(text, update::platform_key(kTarget, machine()));
  if (!manifest.ok()) {
    pending->reply.fail(manifest.error());
    return;
  }
  const auto running = update::parse_semver(kVersion);
  if (!running || update::compare_precedence(manifest.value().semver, *running) <= 0) {
    pending->reply.ok(nullptr);
    return;
  }
  UpdateService* self = pending->service;
  const long long rid = self->next_rid_++;
  const auto& found = manifest.value();
  pending->reply.ok(Json{{"rid", rid},
                         {"currentVersion", std::string(kVersion)},
                         {"version", found.version},
                         {"date", found.date},
                         {"body", found.notes},
                         {"rawJson", found.raw},
                         {"replaceable", update::can_replace_executable(self->executable_)}});
  self->pending_.emplace(rid, manifest.value());
}

void UpdateService::download_and_install(const Json& args, const Reply& reply) {
  const long long rid = bridge::argument<long long>(args, "rid");
  auto found = pending_.find(rid);
  if (found == pending_.end()) {
    reply.fail("Нет найденного обновления с номером " + std::to_string(rid));
    return;
  }
  if (!update::can_replace_executable(executable_)) {
    reply.fail("Обновите приложение через менеджер пакетов");
    return;
  }
  auto* download = new Download{this, rid, found->second, reply, nullptr, nullptr, -1, {}};
  pending_.erase(found);
  download->message = soup_message_new(SOUP_METHOD_GET, download->manifest.url.c_str());
  if (download->message == nullptr) {
    download->fail("Неверный адрес пакета обновления: " + download->manifest.url);
    return;
  }
  soup_session_send_async(session_, download->message, G_PRIORITY_DEFAULT, nullptr, on_response, download);
}

void UpdateService::on_response(GObject* session, GAsyncResult* result, gpointer data) {
  auto* download = static_cast<Download*>(data);
  GError* error = nullptr;
  download->stream = soup_session_send_finish(SOUP_SESSION(session), result, &error);
  if (download->stream == nullptr) {
    download->fail("Не удалось загрузить обновление: " + take_error(error));
    return;
  }
  const guint status = soup_message_get_status(download->message);
  if (status != SOUP_STATUS_OK) {
    download->fail("Сервер обновлений ответил кодом " + std::to_string(status));
    return;
  }
  SoupMessageHeaders* headers = soup_message_get_response_headers(download->message);
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH)
    download->expected = soup_message_headers_get_content_length(headers);
  download->service->progress(download->rid, "Started",
                              {{"contentLength", download->expected >= 0 ? Json(download->expected) : Json(nullptr)}});
  read_next(download);
}

void UpdateService::read_next(Download* download) {
  g_input_stream_read_bytes_async(download->stream, kChunk, G_PRIORITY_DEFAULT, nullptr, on_chunk, download);
}

void UpdateService::on_chunk(GObject* stream, GAsyncResult* result, gpointer data) {
  auto* download = static_cast<Download*>(data);
  GError* error = nullptr;
  GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(stream), result, &error);
  if (chunk == nullptr) {
    download->fail("Загрузка обновления прервалась: " + take_error(error));
    return;
  }
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(chunk, &size));
  if (size == 0) {
    g_bytes_unref(chunk);
    finish_download(download);
    return;
  }
  download->bytes.append(bytes, size);
  g_bytes_unref(chunk);
  download->service->progress(download->rid, "Progress", {{"chunkLength", size}});
  read_next(download);
}

void UpdateService::finish_download(Download* download) {
  if (download->expected >= 0 && static_cast<goffset>(download->bytes.size()) != download->expected) {
    download->fail("Загрузка обновления прервалась: получено " + std::to_string(download->bytes.size()) + " из " +
                   std::to_string(download->expected) + " байт");
    return;
  }
  download->service->progress(download->rid, "Finished", Json::object());
  auto* work = new Installation{download->service->public_key_, download->service->executable_,
                                std::move(download->bytes), download->manifest.signature, download->reply, {}};
  delete download;
  GTask* task = g_task_new(nullptr, nullptr, on_installed, nullptr);
  g_task_set_task_data(task, work, [](gpointer data) { delete static_cast<Installation*>(data); });
  g_task_run_in_thread(task, install_on_worker);
  g_object_unref(task);
}

void UpdateService::progress(long long rid, const char* event, Json data) {
  emit_(kUpdateProgressEvent, Json{{"rid", rid}, {"event", event}, {"data", std::move(data)}});
}

}  // namespace kivora::gtk
