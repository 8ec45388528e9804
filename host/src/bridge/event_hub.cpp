/*
 * Sends each emitted event either straight to the listeners of its name or into a queue for that
 * name, which the next listen for it empties.
 */
#include "bridge/event_hub.h"

#include <algorithm>

namespace kivora::bridge {

EventHub::EventHub(Deliver deliver) : deliver_(std::move(deliver)) {}

void EventHub::listen(const std::string& event, long long id) {
  listeners_[id] = event;
  // extract takes the whole queue out of the map, so the waiting payloads go to this listener
  // alone, oldest first.
  if (auto waiting = pending_.extract(event)) {
    for (const Json& payload : waiting.mapped()) deliver_({{"event", event}, {"id", id}, {"payload", payload}});
  }
}

void EventHub::unlisten(long long id) { listeners_.erase(id); }

void EventHub::emit(const std::string& event, const Json& payload) {
  const bool heard = std::any_of(listeners_.begin(), listeners_.end(),
                                 [&](const auto& listener) { return listener.second == event; });
  if (heard) {
    deliver_to_listeners(event, payload);
    return;
  }
  auto& waiting = pending_[event];
  // The oldest payload makes room: with 32 waiting, the 33rd pushes out the first.
  if (waiting.size() == kMaxPendingPerEvent) waiting.pop_front();
  waiting.push_back(payload);
}

void EventHub::forget_listeners() { listeners_.clear(); }

void EventHub::deliver_to_listeners(const std::string& event, const Json& payload) {
  for (const auto& [id, name] : listeners_) {
    if (name == event) deliver_({{"event", event}, {"id", id}, {"payload", payload}});
  }
}

}  // namespace kivora::bridge
