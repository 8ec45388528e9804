#pragma once
// A worker thread that takes jobs one after another and answers each on the thread that runs the
// default main context (the UI thread).
#include <glib.h>

#include "base/background.h"

namespace kivora::gtk {

class SerialWorker final : public Background {
 public:
  SerialWorker();
  // Waits for the job running now and drops those not started.
  ~SerialWorker() override;
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  void post(std::function<void()> work, std::function<void()> then) override;

 private:
  GThreadPool* pool_;
};

}  // namespace kivora::gtk
