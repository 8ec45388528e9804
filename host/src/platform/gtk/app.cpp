#include "platform/gtk/app.h"

#include <gtk/gtk.h>
#include <sodium.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "app/app_paths.h"
#include "app/identity.h"
#include "app/random_hex.h"
#include "bridge/event_commands.h"
#include "bridge/page_script.h"
#include "deep_link/deep_link_service.h"
#include "discord/discord_rpc.h"
#include "discord/presence_command.h"
#include "instance/second_launch.h"
#include "instance/single_instance.h"
#include "os/os_operations.h"
#include "platform/gtk/app_scheme.h"
#include "platform/gtk/instance_listener.h"
#include "platform/gtk/main_window.h"
#include "platform/gtk/opener.h"
#include "platform/gtk/page_bridge.h"
#include "platform/gtk/process.h"
#include "platform/gtk/secret_service.h"
#include "platform/gtk/web_view.h"
#include "platform/gtk/websocket_service.h"
#include "secrets/secret_file.h"
#include "secrets/session_secrets.h"
#include "store/file_commands.h"

namespace kivora::gtk {
namespace {

constexpr const char* kDevServer = "http://localhost:5173";

struct Options {
  bool automation = false;
  bool dev_server = false;
};

Options read_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
  }
  // Only a development build may show the client from the Vite dev server.
  const char* dev = std::getenv("KIVORA_DEV_SERVER");
  options.dev_server = !kReleaseBuild && dev != nullptr && std::strcmp(dev, "1") == 0;
  return options;
}

std::string shell_version() {
  return std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
         std::to_string(webkit_get_micro_version());
}

[[noreturn]] void fail_to_start(const std::string& reason) {
  std::cerr << "error while running kivora application: creating the application context failed: " << reason
            << std::endl;
  std::exit(101);
}

// WebDriver asks for the browser's view: it is the client's own window.
WebKitWebView* on_automation_view(WebKitAutomationSession*, WebKitWebView* view) { return view; }

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, WebKitWebView* view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(kProductName).c_str());
  webkit_application_info_set_version(info, kVersionParts[0], kVersionParts[1], kVersionParts[2]);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_view), view);
}

}  // namespace

int run_app(int argc, char** argv) {
  // A later launch hands its arguments to the running instance and ends.
  const instance::Launch launch = instance::launch_of(argc, argv);
  static instance::Claim claim = instance::claim_for_this_user(launch);
  if (claim.role == instance::Role::HandedOff) return 0;
  if (claim.role == instance::Role::Refused) {
    std::cerr << "kivora is already running and refused this launch: its arguments are longer than "
              << instance::kMaxLaunchMessage / 1024 << " KiB" << std::endl;
    return 1;
  }

  const Options options = read_options(argc, argv);
  auto config = load_app_config();
  if (!config.ok()) fail_to_start(config.error());
  if (sodium_init() < 0) fail_to_start("no random source");
  const auto data_dir = app_data_dir();
  if (!data_dir) fail_to_start("no application data folder");
  gtk_init(&argc, &argv);

  static bridge::Dispatcher dispatcher;
  std::vector<std::string> own_origins{kAppOrigin};
  if (options.dev_server) own_origins.emplace_back(kDevServer);
  const std::string secret = random_hex(32);
  static PageBridge page_bridge(dispatcher, secret, own_origins);
  const bridge::EventEmitter emit = [](const std::string& event, const bridge::Json& payload) {
    page_bridge.events().emit(event, payload);
  };

  // Stock services, in the order the shell initialises them.
  register_os_operations(dispatcher, shell_version());
  bridge::register_event_operations(dispatcher, page_bridge.events());
  static WebSocketService websockets(emit);
  websockets.register_operations(dispatcher);
  register_process_operations(dispatcher, argc, argv);
  register_opener_operations(dispatcher, {config.value().site_host, config.value().mirror_site_host});
  static deep_link::DeepLinkService deep_links(emit);
  deep_links.add_operations(dispatcher);
  deep_links.receive(launch.args);  // a link that started the app waits for the page's listener
  if (claim.server) {
    listen_for_launches(*claim.server,
                        [](const instance::Launch& later) { instance::on_second_launch(later, deep_links, std::cout); });
  }
  static SessionSecrets secrets([dir = *data_dir] { return connect_secret_service(dir); },
                                SecretFile(*data_dir / "session.secrets"), std::cerr);
  register_session_operations(dispatcher, secrets);

  // Discord presence: one bounded connection attempt, before any window exists.
  static discord::DiscordRPC discord_rpc(
      discord::IpcClient::connect(config.value().discord_app_id, discord::kStartConnectBudget));

  // Host commands.
  static FileStore file_store(app_data_dir);
  register_file_commands(dispatcher, file_store);
  discord::add_presence_command(dispatcher, discord_rpc, config.value().discord_large_image_text);

  // Window `main` with the client's document.
  WebKitWebContext* context = create_web_context(*data_dir, options.automation);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  page_bridge.install(content, bridge::page_script(secret, "linux", config.value().values));
  WebKitWebView* view = create_web_view(context, content, options.automation);
  static MainWindow window(view);
  window.register_operations(dispatcher);
  page_bridge.attach(view);
  handle_external_links(view, kAppOrigin);
  if (options.automation) g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);

  window.show();
  webkit_web_view_load_uri(view, options.dev_server ? (std::string(kDevServer) + "/").c_str() : kClientDocument);
  gtk_main();
  return 0;
}

}  // namespace kivora::gtk
