#pragma once
// The running client, wired once: every host command and stock operation on one dispatcher, the
// page bridge, the web view and the main window. run_app builds it and runs the event loop.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <webkit2/webkit2.h>

#include "app/app_config.h"
#include "bridge/dispatcher.h"
#include "deep_link/deep_link_service.h"
#include "discord/discord_rpc.h"
#include "instance/launch.h"
#include "instance/single_instance.h"
#include "platform/gtk/main_window.h"
#include "platform/gtk/navigation_guard.h"
#include "platform/gtk/page_bridge.h"
#include "platform/gtk/mpris_service.h"
#include "platform/gtk/serial_worker.h"
#include "platform/gtk/update_service.h"
#include "platform/gtk/websocket_service.h"
#include "secrets/session_secrets.h"
#include "store/file_store.h"

namespace kivora::gtk {

struct Startup {
  AppConfig config;
  std::filesystem::path data_dir;
  instance::Launch launch;                        // the arguments this launch came with
  instance::InstanceServer* launches = nullptr;   // later launches of the app, when this one is first
  std::vector<std::string> own_origins;           // where the client's document may come from
  bool automation = false;
  int argc = 0;
  char** argv = nullptr;
};

class Application {
 public:
  // Needs GTK initialised.
  explicit Application(const Startup& startup);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  const bridge::Dispatcher& dispatcher() const { return dispatcher_; }
  WebKitWebView* view() const { return view_; }

  // Shows the window with the document at `uri`.
  void show(const std::string& uri);

 private:
  bridge::Dispatcher dispatcher_;
  PageBridge page_bridge_;
  WebSocketService websockets_;
  std::filesystem::path executable_;
  UpdateService updates_;
  deep_link::DeepLinkService deep_links_;
  MprisService mpris_;
  SessionSecrets secrets_;
  discord::DiscordRPC discord_rpc_;
  FileStore file_store_;
  SerialWorker file_worker_;  // the store's long file work; ends before the store
  NavigationGuard navigation_guard_;
  WebKitWebView* view_ = nullptr;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace kivora::gtk
