/*
 * Lets the page open addresses and paths outside the application, each only after a check of its
 * own. Two operations share one handler that differs in the check and the argument's name; the
 * third resolves a file against the allowed folders and opens the folder that holds it. All of
 * them end in open_outside, whose error text becomes the page's answer.
 */
#include "platform/gtk/opener.h"

#include <gio/gio.h>

#include "bridge/arguments.h"
#include "opener/folder_scope.h"

namespace kivora::gtk {

bool open_outside(const std::string& uri, std::string& error_text) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return true;
  error_text = error ? error->message : "no handler for " + uri;
  if (error) g_error_free(error);
  return false;
}

void register_opener_operations(bridge::Dispatcher& dispatcher, const OpenerScope& scope,
                                std::vector<std::filesystem::path> own_folders) {
  using bridge::Json;
  using bridge::Reply;
  // Makes a handler from a check and an argument name. The name is kept as a bare pointer, so it
  // must be a string literal or live as long as the handler.
  auto opener = [](auto allowed, const char* member) {
    return [allowed, member](const Json& args, const Reply& reply) {
      const std::string target = bridge::argument<std::string>(args, member);
      if (!allowed(target)) return reply.fail("Not allowed to open " + std::string(member) + " " + target);
      std::string error;
      open_outside(target, error) ? reply.ok() : reply.fail(error);
    };
  };
  dispatcher.add_operation("opener.open_url", opener([](const std::string& url) { return may_open_url(url); }, "url"));
  // The scope is copied into the handler, which runs long after the caller's reference may be
  // gone.
  dispatcher.add_operation("opener.open_path",
                           opener([scope](const std::string& path) { return may_open_path(path, scope); }, "path"));
  dispatcher.add_operation("opener.reveal_item_in_dir", [own_folders = std::move(own_folders)](const Json& args,
                                                                                             const Reply& reply) {
    const std::string path = bridge::argument<std::string>(args, "path");
    const auto resolved = resolve_inside(path, own_folders);
    if (!resolved) return reply.fail("Not allowed to reveal path " + path);
    // Works on the resolved path, not the one the page sent. The root folder has no parent, so uri
    // stays null and the answer is "no folder to reveal".
    GFile* file = g_file_new_for_path(resolved->c_str());
    GFile* parent = g_file_get_parent(file);
    char* uri = parent ? g_file_get_uri(parent) : nullptr;
    std::string error;
    const bool opened = uri != nullptr && open_outside(uri, error);
    g_free(uri);
    if (parent) g_object_unref(parent);
    g_object_unref(file);
    opened ? reply.ok() : reply.fail(error.empty() ? "no folder to reveal" : error);
  });
}

}  // namespace kivora::gtk
