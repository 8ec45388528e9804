// Runs asynchronous tasks one after another in the order they were queued; a task starts only
// when the one before it has settled, whether it succeeded or failed.
export function createSerialQueue() {
  let tail: Promise<unknown> = Promise.resolve();
  return function enqueue<T>(task: () => Promise<T>): Promise<T> {
    const result = tail.then(task, task);
    tail = result.catch(() => undefined);
    return result;
  };
}
