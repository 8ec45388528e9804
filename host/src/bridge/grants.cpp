#include "bridge/grants.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kivora::bridge {
namespace {

struct Operation {
  std::string_view name;
  bool granted;
};

constexpr auto kOperations = std::to_array<Operation>({
    // events
    {"event.emit", true}, {"event.emit_to", true}, {"event.listen", true}, {"event.unlisten", true},
    // window: read-only queries
    {"window.inner_size", true}, {"window.outer_size", true}, {"window.inner_position", true},
    {"window.outer_position", true}, {"window.scale_factor", true}, {"window.title", true},
    {"window.theme", true}, {"window.current_monitor", true}, {"window.primary_monitor", true},
    {"window.available_monitors", true}, {"window.is_fullscreen", true},
    {"window.is_maximized", true}, {"window.is_minimized", true}, {"window.is_focused", true},
    {"window.is_decorated", true}, {"window.is_resizable", true}, {"window.is_visible", true},
    {"window.is_maximizable", true}, {"window.is_minimizable", true}, {"window.is_closable", true},
    // window: granted actions
    {"window.minimize", true}, {"window.toggle_maximize", true}, {"window.unmaximize", true},
    {"window.close", true}, {"window.set_fullscreen", true}, {"window.start_dragging", true},
    {"window.internal_toggle_maximize", true},
    // window: actions the client may not take
    {"window.show", false}, {"window.hide", false}, {"window.maximize", false},
    {"window.unminimize", false}, {"window.set_focus", false}, {"window.set_title", false},
    {"window.set_size", false}, {"window.set_min_size", false}, {"window.set_max_size", false},
    {"window.set_position", false}, {"window.set_decorations", false},
    {"window.set_always_on_top", false}, {"window.set_resizable", false},
    {"window.center", false}, {"window.destroy", false}, {"window.create", false},
    // web view
    {"webview.webviews", true}, {"webview.position", true}, {"webview.size", true},
    {"webview.toggle_devtools", true}, {"webview.print", false}, {"webview.set_zoom", false},
    {"webview.create", false}, {"webview.navigate", false},
    // application
    {"app.name", true}, {"app.version", true}, {"app.shell_version", true},
    {"app.show", false}, {"app.hide", false}, {"app.exit", false},
    // operating-system information
    {"os.arch", true}, {"os.exe_extension", true}, {"os.family", true}, {"os.locale", true},
    {"os.type", true}, {"os.platform", true}, {"os.version", true}, {"os.hostname", false},
    // link opening
    {"opener.open_url", true}, {"opener.open_path", true}, {"opener.reveal_item_in_dir", true},
    // self-update
    {"updater.check", true}, {"updater.download_and_install", true}, {"updater.download", false},
    {"updater.install", false}, {"updater.cancel", true}, {"updater.updated_to", true},
    // WebSocket
    {"websocket.connect", true}, {"websocket.send", true}, {"websocket.disconnect", true},
    // deep links
    {"deep_link.get_current", true}, {"deep_link.register", false},
    {"deep_link.unregister", false}, {"deep_link.is_registered", false},
    // process
    {"process.restart", true}, {"process.exit", false},
    // session secrets, kept by the host for the client's own document only
    {"session.get", true}, {"session.set", true}, {"session.delete", true},
    // the player on the session bus (media keys, the desktop's media widget)
    {"mpris.update", true}, {"mpris.clear", true},
});

const Operation* find(std::string_view name) {
  auto it = std::find_if(kOperations.begin(), kOperations.end(),
                         [&](const Operation& op) { return op.name == name; });
  return it == kOperations.end() ? nullptr : &*it;
}

}  // namespace

bool is_stock_operation(std::string_view name) { return find(name) != nullptr; }

std::vector<std::string_view> granted_operations() {
  std::vector<std::string_view> names;
  for (const Operation& op : kOperations) {
    if (op.granted) names.push_back(op.name);
  }
  return names;
}

bool is_granted(std::string_view name) {
  const Operation* op = find(name);
  return op != nullptr && op->granted;
}

}  // namespace kivora::bridge
