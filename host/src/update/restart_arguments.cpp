/*
 * Filters a process's arguments for its restart and recognises the mark in the new process.
 */
#include "update/restart_arguments.h"

#include <algorithm>

#include "deep_link/zelt_links.h"

namespace kivora::update {

std::vector<std::string> restart_arguments(const std::vector<std::string>& args) {
  const auto links = deep_link::zelt_links(args);
  std::vector<std::string> kept;
  for (size_t i = 0; i < args.size(); ++i) {
    // Index 0 is the program name, so it is never taken for a link.
    const bool link = i > 0 && std::find(links.begin(), links.end(), args[i]) != links.end();
    // Dropping an old mark keeps repeated updates from piling them up.
    if (!link && args[i] != kAfterUpdateArgument) kept.push_back(args[i]);
  }
  kept.emplace_back(kAfterUpdateArgument);
  return kept;
}

bool started_after_update(const std::vector<std::string>& args) {
  return std::find(args.begin() + (args.empty() ? 0 : 1), args.end(), kAfterUpdateArgument) != args.end();
}

}  // namespace kivora::update
