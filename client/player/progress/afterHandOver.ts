// Runs `then` once `send` has handed its request to the network (it calls the given function), or
// after `limitMs` when that takes longer, whichever comes first; never twice.
export function afterHandOver(
  send: (onSent: () => void) => Promise<void>,
  then: () => void,
  limitMs: number,
): void {
  let done = false;
  const run = () => {
    if (done) return;
    done = true;
    clearTimeout(timer);
    then();
  };
  const timer = setTimeout(run, limitMs);
  void send(run).finally(run);
}
