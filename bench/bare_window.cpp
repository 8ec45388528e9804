// The baseline of the benchmarks: the same toolkit as the host (a GTK 3 window holding a
// WebKitGTK 4.1 web view, the host's window size). Without arguments it shows an empty page (the
// start-up and memory baseline).
//
// usage: bare_window [--automation] [--media] [URL]
//   --automation  may be driven by WebDriver, as the host with the same option
//   --media       the host's media settings: unmuted playback may start without a user gesture,
//                 media and Media Source enabled (the player baseline)
//   URL           the page to show instead of the empty one
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>

namespace {

struct Options {
  bool automation = false;
  bool media = false;
  const char* url = "about:blank";
};

Options read_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) {
      options.automation = true;
    } else if (std::strcmp(argv[i], "--media") == 0) {
      options.media = true;
    } else {
      options.url = argv[i];
    }
  }
  return options;
}

WebKitWebView* on_automation_view(WebKitAutomationSession*, WebKitWebView* view) { return view; }

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, WebKitWebView* view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "bare");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_view), view);
}

WebKitWebView* create_view(const Options& options) {
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_set_automation_allowed(context, options.automation);
  WebKitWebsitePolicies* policies = options.media
                                        ? webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr)
                                        : webkit_website_policies_new();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "website-policies", policies,
                                            "is-controlled-by-automation", options.automation, nullptr));
  g_object_unref(policies);
  if (options.media) {
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
    webkit_settings_set_enable_media(settings, TRUE);
    webkit_settings_set_enable_mediasource(settings, TRUE);
  }
  if (options.automation) {
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
  }
  return view;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const Options options = read_options(argc, argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare");
  gtk_window_set_default_size(GTK_WINDOW(window), 1024, 650);
  GtkWidget* view = GTK_WIDGET(create_view(options));
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // WebDriver ends its session by closing the view.
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), options.url);
  gtk_main();
  return 0;
}
