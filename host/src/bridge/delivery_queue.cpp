/*
 * Moves deliveries from push into batches, with at most one batch out until batch_done. Byte and
 * settled counts are updated wherever an item leaves, so limits and tickets stay usable.
 */
#include "bridge/delivery_queue.h"

#include <utility>

namespace kivora::bridge {

DeliveryQueue::DeliveryQueue(Limits limits, OnFull on_full) : limits_(limits), on_full_(std::move(on_full)) {}

void DeliveryQueue::push(std::string delivery) {
  bytes_ += delivery.size();
  ++pushed_;
  items_.push_back(std::move(delivery));
  // The newest delivery always stays, even if it alone exceeds the byte limit.
  while (items_.size() > 1 && (items_.size() > limits_.queued_items || bytes_ > limits_.queued_bytes)) {
    bytes_ -= items_.front().size();
    items_.pop_front();
    ++dropped_;
    ++settled_;
    if (!told_full_) {
      told_full_ = true;
      if (on_full_) on_full_(limits_);
    }
  }
}

std::optional<std::string> DeliveryQueue::take_batch() {
  if (in_flight_ || items_.empty()) return std::nullopt;
  std::string batch = "[";
  size_t count = 0;
  // The first item is taken whatever its size; otherwise an oversized one would block the queue.
  while (!items_.empty() && count < limits_.batch_items &&
         (count == 0 || batch.size() + items_.front().size() < limits_.batch_bytes)) {
    if (count > 0) batch += ',';
    batch += items_.front();
    bytes_ -= items_.front().size();
    items_.pop_front();
    ++count;
  }
  batch += ']';
  in_flight_ = true;
  in_flight_items_ = count;
  return batch;
}

void DeliveryQueue::batch_done() {
  in_flight_ = false;
  settled_ += std::exchange(in_flight_items_, 0);
}

void DeliveryQueue::clear() {
  // A batch already out is not counted here; batch_done still has to settle it.
  settled_ += items_.size();
  items_.clear();
  bytes_ = 0;
}

}  // namespace kivora::bridge
