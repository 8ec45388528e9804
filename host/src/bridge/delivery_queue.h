#pragma once
// Event deliveries on their way to the page. They go in batches of bounded count and size, one
// batch at a time: the next leaves only once the page has run the one before, so a flood of
// events never holds the page for long, and the page's own timers run between batches. The
// queue itself is bounded too: when full, the oldest deliveries give way, and the first time
// that happens is reported once.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace kivora::bridge {

class DeliveryQueue {
 public:
  struct Limits {
    size_t batch_items = 256;          // deliveries in one batch
    size_t batch_bytes = 256 * 1024;   // their text in one batch (a larger delivery goes alone)
    size_t queued_items = 20000;       // deliveries waiting
    size_t queued_bytes = 16u << 20;   // their text waiting
  };
  // Told once, the first time the queue is full.
  using OnFull = std::function<void(const Limits&)>;

  explicit DeliveryQueue(OnFull on_full) : DeliveryQueue(Limits{}, std::move(on_full)) {}
  DeliveryQueue(Limits limits, OnFull on_full);

  // Adds one delivery, as its JSON text.
  void push(std::string delivery);
  // The next batch as a JSON list text, when there is one and none is with the page; it is with
  // the page from now on.
  std::optional<std::string> take_batch();
  // The page has run the batch it had.
  void batch_done() { in_flight_ = false; }
  // The page was replaced: what waits was meant for listeners that are gone.
  void clear();

  size_t waiting() const { return items_.size(); }
  // Nothing waits and nothing is with the page.
  bool idle() const { return items_.empty() && !in_flight_; }
  size_t dropped() const { return dropped_; }

 private:
  Limits limits_;
  OnFull on_full_;
  std::deque<std::string> items_;
  size_t bytes_ = 0;
  size_t dropped_ = 0;
  bool in_flight_ = false;
  bool told_full_ = false;
};

}  // namespace kivora::bridge
