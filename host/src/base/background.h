#pragma once
// Work that must not hold up the UI thread: file work on large documents, for one.
#include <functional>

namespace kivora {

class Background {
 public:
  virtual ~Background() = default;

  // Runs `work` on a worker, one job after another in the order posted, then `then` on the UI
  // thread. Both are destroyed on the UI thread, so `then` may own what only that thread touches.
  virtual void post(std::function<void()> work, std::function<void()> then) = 0;
};

}  // namespace kivora
