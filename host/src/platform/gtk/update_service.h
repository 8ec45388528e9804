#pragma once
// The self-update service on libsoup: updater.check asks the update host's manifest whether a
// newer version exists; updater.download_and_install streams the package (content decoding off,
// so the bytes are the signed ones) to a temporary file beside the executable, reports its
// progress as "updater://progress" events, then checks and installs it off the UI thread.
//
// updater.check answers null, or {rid, currentVersion, version, date, body, rawJson, replaceable};
// replaceable is false for a copy the system's packages installed (whoever runs it) and for one
// nobody here may replace: nothing is downloaded then.
// updater.download_and_install takes {rid}; each progress event carries {rid, event, data}:
// "Started" {contentLength: number|null}, "Progress" {chunkLength}, then "Finished" {}.
// updater.cancel takes {rid}: a download in progress stops and fails, a pending update is dropped.
// updater.updated_to answers the running version when this run follows an update, else null.
#include <filesystem>
#include <map>
#include <string>

#include <libsoup/soup.h>

#include "bridge/command.h"
#include "bridge/dispatcher.h"
#include "update/manifest.h"

namespace kivora::gtk {

inline constexpr const char* kUpdateProgressEvent = "updater://progress";

class UpdateService {
 public:
  // `after_update`: this process was restarted by an update, and installs none in this run.
  UpdateService(std::string update_host, std::string public_key, std::filesystem::path executable,
                bool after_update, bridge::EventEmitter emit);
  UpdateService(const UpdateService&) = delete;
  UpdateService& operator=(const UpdateService&) = delete;
  ~UpdateService();

  void register_operations(bridge::Dispatcher& dispatcher);

 private:
  struct Download;

  void check(const bridge::Reply& reply);
  void on_manifest(const std::string& text, const bridge::Reply& reply);
  void download_and_install(const bridge::Json& args, const bridge::Reply& reply);
  void install(Download& download);
  void progress(long long rid, const char* event, bridge::Json data);
  void cancel(long long rid);

  std::string update_host_;
  std::string public_key_;
  std::filesystem::path executable_;
  bool after_update_;
  bridge::EventEmitter emit_;
  SoupSession* session_;
  std::map<long long, update::Manifest> pending_;
  std::map<long long, GCancellable*> downloading_;
  long long next_rid_ = 1;
};

}  // namespace kivora::gtk
