#pragma once
// The limits a download from the update host runs within: a largest size, an overall deadline, a
// lowest rate (at least `min_bytes` in every `window` once the first window has passed) and, when
// its length was announced, a longest wait for the rest at the average rate so far (zero: none).
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "base/result.h"

namespace kivora::update {

using Clock = std::chrono::steady_clock;

struct DownloadLimits {
  std::uint64_t max_bytes;
  Clock::duration deadline;
  std::uint64_t min_bytes;
  Clock::duration window;
  Clock::duration max_remaining{};
};

// A size as the viewer reads it: mebibytes with one decimal, "12,3 МБ".
std::string megabytes_text(std::uint64_t bytes);

// Follows one download: told of each piece as it arrives, and asked now and then, it answers
// the limit broken, as a Russian text, once one is.
class DownloadWatch {
 public:
  DownloadWatch(DownloadLimits limits, Clock::time_point start);

  // A length announced before the body arrives.
  Result<Done> announced(std::uint64_t length);
  Result<Done> arrived(std::uint64_t bytes, Clock::time_point now);
  Result<Done> check(Clock::time_point now);

 private:
  DownloadLimits limits_;
  Clock::time_point start_;
  std::uint64_t total_ = 0;
  std::uint64_t length_ = 0;  // announced, or 0
  std::uint64_t in_window_ = 0;
  std::deque<std::pair<Clock::time_point, std::uint64_t>> recent_;
};

}  // namespace kivora::update
