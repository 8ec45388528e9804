/*
 * Registers the read-only operations that tell the page about the application and the system. Most
 * answers are fixed at registration and repeated on each call, while the locale is worked out from
 * the environment every time it is asked for. register_os_operations is the entry point; the
 * helpers feed it.
 */
#include "os/os_operations.h"

#include <sys/utsname.h>

#include <cstdlib>

#include "app/identity.h"

namespace kivora {

std::string language_tag(const std::string& locale) {
  // Cuts the encoding and modifier: "de_DE.UTF-8@euro" leaves "de_DE". With neither present, the
  // whole name is kept.
  std::string tag = locale.substr(0, locale.find_first_of(".@"));
  if (tag.empty() || tag == "C" || tag == "POSIX") return {};
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  return tag;
}

namespace {

std::string current_locale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // Goes from the strongest variable to the weakest, and a variable set to an empty text counts
    // as unset.
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return value;
  }
  return {};
}

utsname system_name() {
  utsname name{};
  uname(&name);
  return name;
}

}  // namespace

void register_os_operations(bridge::Dispatcher& dispatcher, const std::string& shell_version) {
  using bridge::Json;
  using bridge::Reply;
  auto constant = [&dispatcher](bridge::OperationName name, Json value) {
    // The handler holds its own copy of the value, since it runs after this function has returned.
    dispatcher.add_operation(name, [value](const Json&, const Reply& reply) { reply.ok(value); });
  };
  constant("app.name", std::string(kProductName));
  constant("app.version", std::string(kVersion));
  constant("app.shell_version", shell_version);
  constant("os.type", "linux");
  constant("os.platform", "linux");
  constant("os.family", "unix");
  constant("os.exe_extension", "");
  constant("os.arch", std::string(system_name().machine));
  constant("os.version", std::string(system_name().release));
  dispatcher.add_operation("os.locale", [](const Json&, const Reply& reply) {
    const std::string tag = language_tag(current_locale());
    // The page gets null, not an empty text, when no language is set.
    reply.ok(tag.empty() ? Json(nullptr) : Json(tag));
  });
}

}  // namespace kivora
