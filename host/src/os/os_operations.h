#pragma once
#include <string>

#include "bridge/dispatcher.h"

namespace kivora {

// The operating-system information and application identity operations.
void register_os_operations(bridge::Dispatcher& dispatcher, const std::string& shell_version);

// A POSIX locale name as a language tag ("ru_RU.UTF-8" → "ru-RU"), or empty for C/POSIX.
std::string language_tag(const std::string& locale);

}  // namespace kivora
