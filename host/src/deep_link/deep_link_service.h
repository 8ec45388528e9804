#pragma once
// The deep-link service: takes launch arguments, keeps the latest zelt links and tells the page.
//
// Event "deep-link://new-url", payload: the list of link texts, e.g. ["zelt://anime?id=5"].
// Operation "deep_link.get_current" answers the list of the latest links, or null before any.
#include <optional>
#include <string>
#include <vector>

#include "bridge/command.h"
#include "bridge/dispatcher.h"

namespace kivora::deep_link {

inline constexpr const char* kNewUrlEvent = "deep-link://new-url";

class DeepLinkService {
 public:
  explicit DeepLinkService(bridge::EventEmitter emit) : emit_(std::move(emit)) {}

  // Keeps and announces the zelt links among a launch's arguments; other arguments are ignored.
  void receive(const std::vector<std::string>& args);

  const std::optional<std::vector<std::string>>& current() const { return current_; }

  void register_operations(bridge::Dispatcher& dispatcher);

 private:
  bridge::EventEmitter emit_;
  std::optional<std::vector<std::string>> current_;
};

}  // namespace kivora::deep_link
