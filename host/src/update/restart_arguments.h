#pragma once
// The arguments a process restarted by an update starts with: its own options again, but not the
// links it was started with (their tokens were taken already), and a mark that tells the new
// process it follows an update, so that it does not install another one in that run.
#include <string>
#include <string_view>
#include <vector>

namespace kivora::update {

inline constexpr std::string_view kAfterUpdateArgument = "--after-update";

// `args` with the program name first, as the process was started.
std::vector<std::string> restart_arguments(const std::vector<std::string>& args);

// Whether a process started with `args` was restarted by an update.
bool started_after_update(const std::vector<std::string>& args);

}  // namespace kivora::update
