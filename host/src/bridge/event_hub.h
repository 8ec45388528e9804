#pragma once
// The page's event listeners as the host sees them. An event emitted while the page has no
// listener for it waits (a few per event) until the page starts listening, so nothing sent during
// start-up is lost before the client's scripts have run.
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "bridge/command.h"

namespace kivora::bridge {

class EventHub {
 public:
  // Hands one delivery {event, id, payload} to the page.
  using Deliver = std::function<void(const Json& delivery)>;
  static constexpr size_t kMaxPendingPerEvent = 32;

  explicit EventHub(Deliver deliver);

  // The page names its listener; events that waited for this name are handed to it at once.
  void listen(const std::string& event, long long id);
  void unlisten(long long id);
  void emit(const std::string& event, const Json& payload);
  // The page was replaced: its listeners are gone.
  void forget_listeners();

 private:
  void deliver_to_listeners(const std::string& event, const Json& payload);

  Deliver deliver_;
  std::map<long long, std::string> listeners_;
  std::map<std::string, std::deque<Json>> pending_;
};

}  // namespace kivora::bridge
