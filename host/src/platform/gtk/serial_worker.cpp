/*
 * Runs jobs on a GLib thread pool and sends each one's `then` back through an idle source on the
 * default main context.
 */
#include "platform/gtk/serial_worker.h"

namespace kivora::gtk {
namespace {

struct Job {
  std::function<void()> work;
  std::function<void()> then;
};

void run_on_worker(gpointer data, gpointer) {
  auto* job = static_cast<Job*>(data);
  job->work();
  // From here the main thread owns the job and may already have deleted it, so the worker must not
  // touch it again.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) {
        static_cast<Job*>(data)->then();
        return G_SOURCE_REMOVE;
      },
      job, [](gpointer data) { delete static_cast<Job*>(data); });
}

}  // namespace

// A limit of one thread is what keeps jobs from overlapping.
SerialWorker::SerialWorker() : pool_(g_thread_pool_new(run_on_worker, nullptr, 1, FALSE, nullptr)) {}

SerialWorker::~SerialWorker() { g_thread_pool_free(pool_, TRUE, TRUE); }

void SerialWorker::post(std::function<void()> work, std::function<void()> then) {
  g_thread_pool_push(pool_, new Job{std::move(work), std::move(then)}, nullptr);
}

}  // namespace kivora::gtk
