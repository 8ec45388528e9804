/*
 * Builds the whole client in one constructor and then shows it. The initialisers create the
 * services, the body registers their operations on the shared dispatcher, and last come the web
 * context, the view and the window. The page starts to load only in show, so by then the
 * operations, the page script and the navigation guard are in place. Several services reach the
 * page through the bridge's emitter, and the page reaches them through the dispatcher.
 */
#include "platform/gtk/application.h"

#include <iostream>

#include "app/app_paths.h"
#include "app/identity.h"
#include "bridge/event_commands.h"
#include "bridge/page_script.h"
#include "discord/presence_command.h"
#include "instance/second_launch.h"
#include "os/os_operations.h"
#include "platform/gtk/instance_listener.h"
#include "platform/gtk/opener.h"
#include "platform/gtk/process.h"
#include "platform/gtk/secret_service.h"
#include "platform/gtk/web_view.h"
#include "resources/content_policy.h"
#include "secrets/secret_file.h"
#include "store/file_commands.h"
#include "store/json_list_commands.h"
#include "store/leftover_sweep.h"
#include "update/restart_arguments.h"
#include "window/geometry_file.h"

namespace kivora::gtk {
namespace {

// Joins the version numbers of the WebKit library loaded at run time, which can differ from the
// headers' version.
std::string shell_version() {
  return std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
         std::to_string(webkit_get_micro_version());
}

}  // namespace

// Members are built in the order the header declares them, whatever the order here. The dispatcher
// and the bridge must come first because later services take the bridge's emitter, and executable_
// must precede updates_, which is constructed from it. Moving a field in the header can therefore
// hand a constructor an unbuilt object.
Application::Application(const Startup& startup)
    : page_bridge_(dispatcher_, startup.own_origins),
      websockets_(page_bridge_.emitter()),
      executable_(running_executable()),
      updates_(startup.config.values["updateHost"], startup.config.values["updatePublicKey"], executable_,
               update::started_after_update(startup.launch.args),
               page_bridge_.emitter()),
      deep_links_(page_bridge_.emitter()),
      mpris_(page_bridge_.emitter()),
      secrets_([dir = startup.data_dir] { return connect_secret_service(dir); },
               SecretFile(startup.data_dir / "session.secrets"), std::cerr),
      // Discord presence: one bounded connection attempt, before any window exists.
      discord_rpc_(discord::IpcClient::connect(startup.config.discord_app_id, discord::kStartConnectBudget)),
      file_store_(app_data_dir),
      navigation_guard_(startup.own_origins, {startup.config.site_host, startup.config.mirror_site_host}) {
  const OpenerScope scope{startup.config.site_host, startup.config.mirror_site_host};
  // Files a process ended halfway through writing (a store write, an update being installed).
  sweep_temporary_files(folders_with_temporary_files(startup.data_dir, executable_), std::cerr);

  // Stock services, in the order the shell initialises them.
  register_os_operations(dispatcher_, shell_version());
  bridge::register_event_operations(dispatcher_, page_bridge_.events());
  websockets_.register_operations(dispatcher_);
  register_process_operations(dispatcher_, executable_, startup.argc, startup.argv);
  updates_.register_operations(dispatcher_);
  register_opener_operations(dispatcher_, scope, {startup.data_dir});
  deep_links_.register_operations(dispatcher_);
  deep_links_.receive(startup.launch.args);  // a link that started the app waits for the page's listener
  if (startup.launches != nullptr) {
    // The callback keeps a pointer to this object, so the Application must outlive the event loop
    // that delivers launches.
    listen_for_launches(*startup.launches,
                        [this](const instance::Launch& later) { instance::on_second_launch(later, deep_links_, std::cout); });
  }
  register_session_operations(dispatcher_, secrets_);
  mpris_.register_operations(dispatcher_);

  // Host commands.
  register_file_commands(dispatcher_, file_store_, file_worker_);
  register_json_list_commands(dispatcher_, file_store_, file_worker_);
  discord::register_presence_command(dispatcher_, discord_rpc_, startup.config.discord_large_image_text);

  // Window `main` with the client's document.
  WebKitWebContext* context = create_web_context(
      startup.data_dir, content_policy(startup.config.values, kReleaseBuild), startup.automation);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The lambda takes its own copy of the values, so the script can still be built after the
  // Startup is gone.
  page_bridge_.install(content, [values = startup.config.values](const std::string& secret) {
    return bridge::page_script(secret, "linux", values);
  });
  // The view is created with the content manager the bridge has just been installed on. The
  // window, the bridge and the guard all need the view, so they follow.
  view_ = create_web_view(context, content, startup.automation);
  window_ = std::make_unique<MainWindow>(
      view_, startup.data_dir / kGeometryFileName,
      page_bridge_.emitter());
  window_->register_operations(dispatcher_);
  page_bridge_.attach(view_);
  navigation_guard_.attach(view_);
}

void Application::show(const std::string& uri) {
  window_->show();
  webkit_web_view_load_uri(view_, uri.c_str());
}

}  // namespace kivora::gtk
