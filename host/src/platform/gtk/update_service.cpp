/*
 * Finds, downloads and installs updates on behalf of the client. check fetches the manifest, and
 * on_manifest offers a newer version under a fresh rid kept in `pending_`. download_and_install
 * moves that rid to `downloading_`, streams the package into a file while emitting progress, and
 * passes the finished file to install. Verification and installation run on a GTask thread, and
 * on_installed answers the original request back on the main loop. A rid can be used for one
 * download, after which the client has to check again.
 */
#include "platform/gtk/update_service.h"

#include <gio/gio.h>
#include <sys/utsname.h>

#include <chrono>
#include <memory>

#include "app/identity.h"
#include "bridge/arguments.h"
#include "platform/gtk/update_fetch.h"
#include "update/installer.h"
#include "update/package.h"
#include "update/package_file.h"
#include "update/install_kind.h"
#include "update/update_address.h"

namespace kivora::gtk {

using bridge::Json;
using bridge::Reply;
using namespace std::chrono_literals;

namespace {

constexpr const char* kTarget = "linux";

const update::DownloadLimits kManifestLimits{update::kMaxManifestBytes, 60s, 0, 30s};
// A mirror that keeps just above the floor must still not hold the viewer: the rest of an
// announced package may take at most a few minutes at the rate so far.
const update::DownloadLimits kPackageLimits{update::kMaxPackageBytes, 30min, 16 * 1024, 30s, 5min};

// The kernel's machine name, such as x86_64, which selects the manifest address and the platform
// entry inside it.
std::string machine() {
  utsname name{};
  uname(&name);
  return name.machine;
}

// The package check and installation, run on a worker thread.
struct Installation {
  update::InstallRequest request;
  std::string public_key;
  Reply reply;
  // Stays empty on success; on_installed reads the outcome from it.
  std::string error;
};

// Works only on the Installation, which the main thread leaves alone until the task has returned,
// so no lock is needed.
void install_on_worker(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* work = static_cast<Installation*>(data);
  auto key = update::parse_public_key(work->public_key);
  auto machine = update::own_elf_identity();
  if (key.ok() && machine.ok()) {
    work->request.key = key.value();
    work->request.machine = machine.value();
    if (auto installed = update::install_package(work->request); !installed.ok()) work->error = installed.error();
  } else {
    // When both failed, the key's error is the one reported.
    work->error = key.ok() ? machine.error() : key.error();
    std::error_code ignored;
    // install_package is not called on this path, so the downloaded file is removed here. A
    // failure to remove it must not hide the real error.
    std::filesystem::remove(work->request.package, ignored);
  }
  // TRUE only says that the work is over, whether or not the installation succeeded.
  g_task_return_boolean(task, TRUE);
}

// Runs in the main context where the task was created, so the reply is given from there. The task
// still owns the Installation and frees it afterwards.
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

// State of one download, shared by the three fetch handlers and kept alive by them until the fetch
// ends.
struct UpdateService::Download {
  long long rid;
  update::Manifest manifest;
  Reply reply;
  std::shared_ptr<update::PackageFile> file;
};

UpdateService::UpdateService(std::string update_host, std::string public_key, std::filesystem::path executable,
                             bool after_update, bridge::EventEmitter emit)
    : update_host_(std::move(update_host)),
      public_key_(std::move(public_key)),
      executable_(std::move(executable)),
      after_update_(after_update),
      emit_(std::move(emit)),
      session_(soup_session_new_with_options("user-agent", (std::string(kProductName) + "/" + std::string(kVersion)).c_str(),
                                             "timeout", 60, nullptr)) {
  // The package must arrive as the bytes that were signed.
  soup_session_remove_feature_by_type(session_, SOUP_TYPE_CONTENT_DECODER);
}

UpdateService::~UpdateService() {
  for (auto& [rid, cancellable] : downloading_) g_object_unref(cancellable);
  g_object_unref(session_);
}

void UpdateService::register_operations(bridge::Dispatcher& dispatcher) {
  dispatcher.add_operation("updater.check", [this](const Json&, const Reply& reply) { check(reply); });
  dispatcher.add_operation("updater.download_and_install",
                           [this](const Json& args, const Reply& reply) { download_and_install(args, reply); });
  dispatcher.add_operation("updater.cancel", [this](const Json& args, const Reply& reply) {
    // Unknown or finished rids are accepted too: cancelling is then a no-op that still answers ok.
    cancel(bridge::argument<long long>(args, "rid"));
    reply.ok();
  });
  dispatcher.add_operation("updater.updated_to", [this](const Json&, const Reply& reply) {
    // Null tells the client that this run did not follow an update.
    reply.ok(after_update_ ? Json(std::string(kVersion)) : Json(nullptr));
  });
}

// A rid may be waiting or downloading. A waiting offer is simply forgotten; a running download
// only has its cancellable triggered, and the fetch's finished handler then removes the entry and
// answers the request.
void UpdateService::cancel(long long rid) {
  pending_.erase(rid);
  if (auto found = downloading_.find(rid); found != downloading_.end()) g_cancellable_cancel(found->second);
}

void UpdateService::check(const Reply& reply) {
  const auto address = update::manifest_address(update_host_, kTarget, machine());
  // Checked before any request goes out. Plain http on a loopback host passes only in builds that
  // are not releases.
  if (!update::allowed_update_address(address, !kReleaseBuild)) {
    reply.fail("Адрес сервера обновлений не защищён (нужен https://): " + address);
    return;
  }
  // The handlers run after this function has returned, so they share the text and status on the
  // heap.
  auto text = std::make_shared<std::string>();
  auto status = std::make_shared<guint>(0);
  fetch_update_file(
      session_, {address, !kReleaseBuild, "application/json"}, kManifestLimits,
      {[status](guint answered, std::optional<std::uint64_t>) {
         *status = answered;
         // 204 is accepted beside 200 because it means that there is no update; the finished
         // handler turns it into null.
         if (answered == SOUP_STATUS_OK || answered == SOUP_STATUS_NO_CONTENT) return Result<Done>::success({});
         return Result<Done>::failure("Сервер обновлений ответил кодом " + std::to_string(answered));
       },
       [text](std::string_view piece) {
         text->append(piece);
         return Result<Done>::success({});
       },
       [this, text, status, reply](const Result<Done>& outcome) {
         if (!outcome.ok()) reply.fail(outcome.error());
         else if (*status == SOUP_STATUS_NO_CONTENT) reply.ok(nullptr);
         else on_manifest(*text, reply);
       }});
}

void UpdateService::on_manifest(const std::string& text, const Reply& reply) {
  auto manifest = update::parse_manifest(text, update::platform_key(kTarget, machine()));
  if (!manifest.ok()) {
    reply.fail(manifest.error());
    return;
  }
  const auto running = update::parse_semver(kVersion);
  const auto& found = manifest.value();
  // Only a strictly newer version is offered: with 1.4.0 running, a manifest for 1.4.0 compares as
  // 0 and the answer is null. An own version that does not parse also gives null, as nothing could
  // be compared.
  if (!running || update::compare_precedence(found.semver, *running) <= 0) {
    reply.ok(nullptr);
    return;
  }
  // A run started by an update offers no further one, so a package whose version does not match
  // its manifest cannot cause an endless cycle of updating and restarting.
  if (after_update_) {
    g_printerr("kivora: update %s not installed: this run follows an update to %s\n", found.version.c_str(),
               std::string(kVersion).c_str());
    reply.ok(nullptr);
    return;
  }
  // Taken only once an offer is certain, so checks that find nothing use up no number.
  const long long rid = next_rid_++;
  reply.ok(Json{{"rid", rid},
                {"currentVersion", std::string(kVersion)},
                {"version", found.version},
                {"date", found.date},
                {"body", found.notes},
                {"rawJson", update::manifest_record(found)},
                {"replaceable", update::install_kind(executable_) == update::InstallKind::kSelfUpdating}});
  // The whole manifest is kept, so the later download uses the address and signature found by this
  // check and takes only the rid from the client.
  pending_.emplace(rid, found);
}

void UpdateService::download_and_install(const Json& args, const Reply& reply) {
  const long long rid = bridge::argument<long long>(args, "rid");
  auto found = pending_.find(rid);
  if (found == pending_.end()) {
    reply.fail("Нет найденного обновления с номером " + std::to_string(rid));
    return;
  }
  // The client was told this in `replaceable`, but the rule is enforced here as well, before
  // anything is written.
  if (update::install_kind(executable_) != update::InstallKind::kSelfUpdating) {
    reply.fail("Обновите приложение через менеджер пакетов");
    return;
  }
  // Created beside the executable, before any request. On failure the rid is still pending, so the
  // client can try again with it.
  auto file = update::PackageFile::create(executable_.parent_path());
  if (!file.ok()) {
    g_printerr("kivora: update download failed: %s\n", file.error().c_str());
    reply.fail(file.error());
    return;
  }
  // Copies the manifest out of the map entry, which the erase below destroys.
  auto download = std::make_shared<Download>(
      Download{rid, found->second, reply, file.value()});
  pending_.erase(found);
  GCancellable* cancellable = g_cancellable_new();
  // The map takes over the reference from g_cancellable_new. The entry must exist before the fetch
  // starts, because an address that does not parse makes the finished handler run within that
  // call.
  downloading_.emplace(rid, cancellable);
  fetch_update_file(
      session_, {download->manifest.url, !kReleaseBuild}, kPackageLimits,
      {[this, download](guint status, std::optional<std::uint64_t> length) {
         // Unlike the manifest check, only 200 will do here, since an empty answer is no package.
         if (status != SOUP_STATUS_OK)
           return Result<Done>::failure("Сервер обновлений ответил кодом " + std::to_string(status));
         // Null stands for an unknown length, so the client cannot show a percentage.
         progress(download->rid, "Started", {{"contentLength", length ? Json(*length) : Json(nullptr)}});
         return Result<Done>::success({});
       },
       [this, download](std::string_view piece) {
         auto written = download->file->append(piece);
         // Sent only for bytes that were written; a write failure goes back to the fetch and ends
         // it.
         if (written.ok()) progress(download->rid, "Progress", {{"chunkLength", piece.size()}});
         return written;
       },
       [this, download](const Result<Done>& outcome) {
         // Done first for every outcome, so a later cancel of this rid finds nothing. The fetch
         // holds its own reference until it is destroyed.
         if (auto active = downloading_.find(download->rid); active != downloading_.end()) {
           g_object_unref(active->second);
           downloading_.erase(active);
         }
         if (!outcome.ok()) {
           g_printerr("kivora: update download failed: %s\n", outcome.error().c_str());
           download->file.reset();
           download->reply.fail(outcome.error());
           return;
         }
         install(*download);
       }},
      cancellable);
}

void UpdateService::install(Download& download) {
  auto package = download.file->finish();
  // Only the path and the prehash are needed from here on, so the file object is let go before the
  // package is verified.
  download.file.reset();
  if (!package.ok()) {
    download.reply.fail(package.error());
    return;
  }
  // Marks the end of the download only. Verification and installation can still fail, and the
  // reply alone tells how they went.
  progress(download.rid, "Finished", Json::object());
  const auto& manifest = download.manifest;
  // Everything is copied, because the Download may be gone while the worker still runs. The two
  // empty values inside the request are the key and machine, which the worker fills in.
  auto* work = new Installation{{{},
                                 executable_,
                                 package.value().path,
                                 package.value().prehash,
                                 manifest.signature,
                                 manifest.url,
                                 manifest.version,
                                 std::string(kVersion),
                                 {}},
                                public_key_,
                                download.reply,
                                {}};
  GTask* task = g_task_new(nullptr, nullptr, on_installed, nullptr);
  // The task owns the work from here, so it is freed whichever way the installation ends.
  g_task_set_task_data(task, work, [](gpointer data) { delete static_cast<Installation*>(data); });
  g_task_run_in_thread(task, install_on_worker);
  // g_task_run_in_thread holds its own reference until the callback has run, so ours can go now.
  g_object_unref(task);
}

// Every event carries the rid, so the client can tell which download it belongs to.
void UpdateService::progress(long long rid, const char* event, Json data) {
  emit_(kUpdateProgressEvent, Json{{"rid", rid}, {"event", event}, {"data", std::move(data)}});
}

}  // namespace kivora::gtk
