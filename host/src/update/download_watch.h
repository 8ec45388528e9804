#pragma once
// The limits a download from the update host runs within: a largest size, an overall deadline and
// a lowest rate (at least `min_bytes` in every `window` once the first window has passed).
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
};

// Follows one download: told of each piece as it arrives, and asked now and then, it answers
// the limit broken, as a Russian text, once one is.
class DownloadWatch {
 public:
  DownloadWatch(DownloadLimits limits, Clock::time_point start);

  // A length announced before the body arrives.
  Result<Done> announced(std::uint64_t length) const;
  Result<Done> arrived(std::uint64_t bytes, Clock::time_point now);
  Result<Done> check(Clock::time_point now);

 private:
  DownloadLimits limits_;
  Clock::time_point start_;
  std::uint64_t total_ = 0;
  std::uint64_t in_window_ = 0;
  std::deque<std::pair<Clock::time_point, std::uint64_t>> recent_;
};

}  // namespace kivora::update
