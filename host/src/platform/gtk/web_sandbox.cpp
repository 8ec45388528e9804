#include "platform/gtk/web_sandbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace kivora::gtk {
namespace {

// The helpers WebKit runs, at the paths it was built with.
constexpr const char* kBubblewrap = "/usr/bin/bwrap";
constexpr const char* kDbusProxy = "/usr/bin/xdg-dbus-proxy";

std::optional<long> number_in(const char* path) {
  std::ifstream file(path);
  long value = 0;
  if (file >> value) return value;
  return std::nullopt;
}

bool executable(const char* path) { return ::access(path, X_OK) == 0; }

bool setuid_root(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0 && (info.st_mode & S_ISUID) != 0 && info.st_uid == 0;
}

// Why the sandbox cannot run here, or nothing.
std::optional<std::string> sandbox_unavailable() {
  if (!executable(kBubblewrap)) return std::string(kBubblewrap) + " is missing (package bubblewrap)";
  if (!executable(kDbusProxy)) return std::string(kDbusProxy) + " is missing (package xdg-dbus-proxy)";
  // A set-user-id bubblewrap makes its namespaces itself; otherwise this user must be allowed to.
  if (::geteuid() == 0 || setuid_root(kBubblewrap)) return std::nullopt;
  if (number_in("/proc/sys/user/max_user_namespaces").value_or(1) == 0) {
    return "user namespaces are turned off (user.max_user_namespaces = 0)";
  }
  if (number_in("/proc/sys/kernel/unprivileged_userns_clone").value_or(1) == 0) {
    return "user namespaces are not allowed to this user (kernel.unprivileged_userns_clone = 0)";
  }
  if (number_in("/proc/sys/kernel/apparmor_restrict_unprivileged_userns").value_or(0) == 1) {
    return "AppArmor keeps this user from making namespaces (kernel.apparmor_restrict_unprivileged_userns = 1)";
  }
  return std::nullopt;
}

// WebKit lets the sandboxed web process reach the Wayland display only where WAYLAND_DISPLAY names
// a socket inside XDG_RUNTIME_DIR. A display named by its full path, which libwayland accepts
// anywhere, is added here; otherwise the web process cannot open it and the app ends at start.
void share_wayland_socket(WebKitWebContext* context) {
  const char* display = g_getenv("WAYLAND_DISPLAY");
  if (display == nullptr || !g_path_is_absolute(display)) return;
  webkit_web_context_add_path_to_sandbox(context, display, FALSE);
}

}  // namespace

void enable_web_sandbox(WebKitWebContext* context) {
  if (auto reason = sandbox_unavailable()) {
    std::cerr << "kivora: the web process runs without its sandbox: " << *reason << std::endl;
    return;
  }
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  share_wayland_socket(context);
}

}  // namespace kivora::gtk
