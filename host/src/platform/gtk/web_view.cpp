#include "platform/gtk/web_view.h"

#include "app/identity.h"
#include "platform/gtk/app_scheme.h"
#include "platform/gtk/child_allocator.h"
#include "platform/gtk/context_menu.h"
#include "platform/gtk/memory_pressure.h"
#include "platform/gtk/web_process_extension.h"
#include "platform/gtk/web_sandbox.h"

namespace kivora::gtk {

WebKitWebContext* create_web_context(const std::filesystem::path& data_dir, const std::string& policy,
                                     bool automation) {
  const std::string data = (data_dir / "webview").string();
  const std::string cache = (data_dir / "webview-cache").string();
  // Before WebKit starts any of its processes, which take the host's environment.
  limit_child_malloc_arenas();
  WebKitMemoryPressureSettings* memory = memory_pressure_settings();
  // The network process takes its settings from the ones set before its data manager is made.
  webkit_website_data_manager_set_memory_pressure_settings(memory);
  WebKitWebsiteDataManager* storage = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", storage,
                                                  "memory-pressure-settings", memory, nullptr));
  g_object_unref(storage);
  webkit_memory_pressure_settings_free(memory);
  enable_web_sandbox(context);
  load_web_process_extension(context);
  register_app_scheme(context, policy);
  webkit_web_context_set_automation_allowed(context, automation);
  return context;
}

WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* manager, bool automation) {
  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            manager, "website-policies", policies, "is-controlled-by-automation",
                                            automation, nullptr));
  g_object_unref(policies);

  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, !kReleaseBuild);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  webkit_settings_set_enable_media(settings, TRUE);
  webkit_settings_set_enable_mediasource(settings, TRUE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_allow_modal_dialogs(settings, TRUE);
  // Every load of the client's document holds a secret of its own; a page kept from an earlier
  // load would hold a stale one.
  webkit_settings_set_enable_page_cache(settings, FALSE);
  if (kReleaseBuild) limit_context_menu(view);
  return view;
}

}  // namespace kivora::gtk
