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
#include "instance/single_instance.h"
#include "platform/gtk/app_scheme.h"
#include "platform/gtk/application.h"

namespace kivora::gtk {
namespace {

constexpr const char* kDevServer = "http://localhost:5173";

struct Options {
  bool automation = false;
  bool dev_server = false;
};

Options read_options(int argc, char** argv) {
  Options options;
  // A release build cannot be driven by WebDriver.
  for (int i = 1; i < argc && !kReleaseBuild; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
  }
  // Only a development build may show the client from the Vite dev server.
  const char* dev = std::getenv("KIVORA_DEV_SERVER");
  options.dev_server = !kReleaseBuild && dev != nullptr && std::strcmp(dev, "1") == 0;
  return options;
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
  // One application id everywhere: the Wayland app_id and the X11 class both name the desktop
  // entry, so the shell ties the window to its menu entry and icon.
  g_set_prgname(std::string(kBundleIdentifier).c_str());
  gtk_init(&argc, &argv);
  gdk_set_program_class(std::string(kBundleIdentifier).c_str());

  std::vector<std::string> own_origins{kAppOrigin};
  if (options.dev_server) own_origins.emplace_back(kDevServer);
  static Application app(Startup{config.value(), *data_dir, launch, claim.server.get(),
                                 own_origins, options.automation, argc, argv});
  if (options.automation) {
    g_signal_connect(webkit_web_view_get_context(app.view()), "automation-started", G_CALLBACK(on_automation_started),
                     app.view());
  }
  app.show(options.dev_server ? std::string(kDevServer) + "/" : std::string(kClientDocument));
  gtk_main();
  return 0;
}

}  // namespace kivora::gtk
