/*
 * Points a WebKit context at the extension library that lies beside this executable's folder and
 * passes it the path of a per-user cache folder. The checks come first and return early, so the
 * context is either set up fully or left untouched.
 */
#include "platform/gtk/web_process_extension.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "app/identity.h"
#include "platform/gtk/process.h"

namespace kivora::gtk {
namespace {

constexpr const char* kExtensionFile = "libkivora-web-process.so";

// The extension's folder, from where this executable lies; empty when it is not there.
std::filesystem::path extension_folder() {
  // Two parents up, so an executable at <prefix>/bin/app looks in <prefix>/lib/kivora/web-process.
  const auto folder = running_executable().parent_path().parent_path() / "lib" / "kivora" / "web-process";
  std::error_code error;
  // The error-code overload makes a failed lookup count as absent instead of throwing.
  return std::filesystem::is_regular_file(folder / kExtensionFile, error) ? folder : std::filesystem::path{};
}

}  // namespace

void load_web_process_extension(WebKitWebContext* context) {
  const auto extension = extension_folder();
  if (extension.empty()) return;
  const auto shaders = std::filesystem::path(g_get_user_cache_dir()) / std::string(kBundleIdentifier) / "shaders";
  if (g_mkdir_with_parents(shaders.c_str(), 0700) != 0) return;
  webkit_web_context_set_web_extensions_directory(context, extension.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(context, g_variant_new_string(shaders.c_str()));
  if (webkit_web_context_get_sandbox_enabled(context)) {
    webkit_web_context_add_path_to_sandbox(context, shaders.c_str(), FALSE);
  }
}

}  // namespace kivora::gtk
