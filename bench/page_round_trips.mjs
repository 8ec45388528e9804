// Runs inside the client's page (sent as source through WebDriver): times `count` sequential
// bridge calls of `command` with performance.now() and returns their durations in milliseconds.
//
// WebKit floors performance.now() to whole milliseconds, too coarse for a call of a fraction of
// one. So each call starts right on a clock tick, and the part of its last tick it did not use is
// found by counting clock reads until the next tick, against the reads in one whole tick (the
// median over many ticks, measured first): duration = ticks crossed - unused part of the last.
// Counting a whole tick after every call instead keeps the page busy long enough to slow the
// calls themselves down.
export async function pageRoundTrips(command, count, warmUp) {
  const CALIBRATION_TICKS = 200;
  const invoke = () => window.kivoraHost.invoke(command);
  const nextTick = (from) => {
    let reads = 0;
    let now = performance.now();
    while (now === from) {
      now = performance.now();
      reads += 1;
    }
    return { now, reads };
  };

  for (let i = 0; i < warmUp; i += 1) await invoke();

  const readsPerTick = [];
  let tick = nextTick(performance.now()).now;
  for (let i = 0; i < CALIBRATION_TICKS; i += 1) {
    const next = nextTick(tick);
    readsPerTick.push(next.reads);
    tick = next.now;
  }
  readsPerTick.sort((a, b) => a - b);
  const readsPerMs = readsPerTick[CALIBRATION_TICKS / 2];

  const durations = [];
  for (let i = 0; i < count; i += 1) {
    const start = nextTick(performance.now()).now;
    await invoke();
    const rest = nextTick(performance.now());
    durations.push(rest.now - start - Math.min(1, rest.reads / readsPerMs));
  }

  const backToBackStart = performance.now();
  for (let i = 0; i < count; i += 1) await invoke();
  const backToBackMs = performance.now() - backToBackStart;

  return { durations, backToBackMs, readsPerMs };
}
