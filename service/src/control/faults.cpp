/*
 * Picks the injected fault for a request: the earliest added entry whose method and path both
 * match wins.
 */
#include "control/faults.h"

namespace kivora::service {

std::optional<Fault> Faults::take(const std::string& method, const std::string& path) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (!it->method.empty() && it->method != method) continue;
    bool hit = it->prefix ? path.compare(0, it->path.size(), it->path) == 0 : path == it->path;
    if (!hit) continue;
    // Copied first because the erase below destroys the entry. A negative remaining is not counted
    // down, so that fault stays.
    Fault found = *it;
    if (it->remaining > 0 && --it->remaining == 0) faults_.erase(it);
    return found;
  }
  return std::nullopt;
}

}  // namespace kivora::service
