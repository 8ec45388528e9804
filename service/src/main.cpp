// kivora-service: the local stand-in of the Kivora service on 127.0.0.1.

#include <glib-unix.h>
#include <sodium.h>

#include <cstdio>

#include "app/options.h"
#include "app/service.h"
#include "http/router.h"
#include "http/server.h"
#include "routes/routes.h"
#include "ws/events_hub.h"

using namespace kivora::service;

// Exits with 0 after the usage text or a normal stop, 1 when start-up fails and 2 for bad options.
int main(int argc, char** argv) {
  std::string error;
  auto options = parse_options(argc, argv, error);
  if (!options) {
    // No options and no error text means the usage was asked for, so it goes to stdout.
    if (error.empty()) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    std::fprintf(stderr, "kivora-service: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  // Runs before routes that draw random codes are set up. A result of 1 means already initialised
  // and is fine.
  if (sodium_init() < 0) {
    std::fputs("kivora-service: libsodium could not start\n", stderr);
    return 1;
  }
  try {
    Service service(*options);
    Router router;
    add_auth_routes(router, service);
    add_users_routes(router, service);
    add_friends_routes(router, service);
    add_catalogue_routes(router, service);
    add_saves_routes(router, service);
    add_media_routes(router, service);
    add_video_routes(router, service);
    add_site_routes(router, service);
    add_update_routes(router, service);
    if (options->test_control) {
      add_control_routes(router, service);
      add_control_friends_routes(router, service);
    }

    HttpServer server(service, router);
    // Locals are destroyed in reverse, so the hub and the server go before the router and service
    // they refer to.
    EventsHub hub(service, server.soup());
    // A taken port throws here, before open() runs. Connections are served from the main loop, so
    // no request arrives until it starts.
    int port = server.listen(options->port);
    service.open();

    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    auto quit = [](gpointer data) -> gboolean {
      g_main_loop_quit(static_cast<GMainLoop*>(data));
      return G_SOURCE_REMOVE;
    };
    g_unix_signal_add(SIGINT, quit, loop);
    g_unix_signal_add(SIGTERM, quit, loop);
    std::printf("kivora-service listening on http://127.0.0.1:%d%s\n", port,
                options->test_control ? " (test control on)" : "");
    // Output to a pipe is buffered, so a waiting launcher would not see the port without this.
    std::fflush(stdout);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    std::puts("kivora-service stopped");
  } catch (const ServiceError& e) {
    std::fprintf(stderr, "kivora-service: %s\n", e.what());
    return 1;
  }
  return 0;
}
