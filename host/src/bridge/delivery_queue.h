#pragma once
// Event deliveries on their way to the page. They go in batches of bounded count and size, one
// batch at a time: the next leaves only once the page has run the one before, so a flood of
// events never holds the page for long, and the page's own timers run between batches. The
// queue itself is bounded too: when full, the oldest deliveries give way, and the first time
// that happens is reported once. Tickets tell when everything pushed up to a moment has gone.
#include <cstddef>
#include <cstdint>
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
  void batch_done();
  // The page was replaced: what waits was meant for listeners that are gone.
  void clear();

  size_t waiting() const { return items_.size(); }
  // Nothing waits and nothing is with the page.
  bool idle() const { return items_.empty() && !in_flight_; }
  size_t dropped() const { return dropped_; }

  // Marks the deliveries pushed so far.
  uint64_t ticket() const { return pushed_; }
  // Every delivery pushed before the ticket was taken has been run by the page, or dropped or
  // cleared (it never will be).
  bool settled(uint64_t ticket) const { return settled_ >= ticket; }

 private:
  Limits limits_;
  OnFull on_full_;
  std::deque<std::string> items_;
  size_t bytes_ = 0;
  size_t dropped_ = 0;
  bool in_flight_ = false;
  size_t in_flight_items_ = 0;
  // deliveries pushed, and those of them that are done with, counted from the first: the queue
  // is first in, first out, so the done ones are always the earliest
  uint64_t pushed_ = 0;
  uint64_t settled_ = 0;
  bool told_full_ = false;
};

}  // namespace kivora::bridge
