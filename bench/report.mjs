// The benchmark table, printed to standard output.
import { maximum, mean, median, minimum, percentile } from './stats.mjs';

const ms = (value) => `${value.toFixed(0)} ms`;
const fineMs = (value) => `${value.toFixed(3)} ms`;
const mib = (kib) => `${(kib / 1024).toFixed(1)} MiB`;

const HOW = `
  first paint: time from fork to the first grab of the window (every 5 ms, MIT-SHM) that shows
  anything but all black (undrawn) or all #f6f5f4 (GTK's window background before the web view
  has a frame). Home page: a copy of one signed-in data folder per launch (session secrets in
  the private file, home_0..3.json, animes.json, userinfo.json, local storage, all written by the
  app itself on a sign-in before the runs) and the stand-in service answering; its first paint is
  the first grab where every card picture and card name fully inside the 1024×650 window is
  drawn (half of each picture's pixels other than its #111 frame, 2% of each name's pixels other
  than its black box; none counting undrawn black or the GTK background).
  Memory is read once the tree's PSS holds within 1% over 2 s. PSS of the tree, kernel: the sum
  of Pss in /proc/<pid>/smaps_rollup over the program's process group, where shared pages are
  also split with unrelated processes. PSS within the tree: page frames from
  /proc/<pid>/pagemap, each split only between the tree's own mappings (the total is the tree's
  distinct resident pages; without root the rows per process are kernel PSS instead). Bridge:
  WebKit floors performance.now() to 1 ms, so each call starts on a tick and the unused part of
  its last tick is counted in clock reads.`;

const spread = (samples, format) =>
  `${format(median(samples))} (${format(minimum(samples))}–${format(maximum(samples))})`;

const row = (label, kivora, bare, ratio) =>
  console.log(`  ${label.padEnd(26)}${kivora.padEnd(34)}${bare.padEnd(34)}${ratio}`);

function compare(label, kivora, bare, format) {
  row(
    label,
    spread(kivora, format),
    spread(bare, format),
    (median(kivora) / median(bare)).toFixed(2),
  );
}

// The memory (`key`) of one kind of process (UI, web, network) in each run.
const ofKind = (runs, kind, key) =>
  runs.map((run) =>
    run.memory.processes.filter((p) => p.kind === kind).reduce((sum, p) => sum + p[key], 0),
  );

function printLaunches(page, kivora, bare) {
  row('median (min–max)', `kivora (${page})`, 'bare WebKitGTK window', 'ratio');
  for (const [label, pick] of [
    ['start → window mapped', (run) => run.mappedMs],
    [page === 'home page' ? 'start → cards painted' : 'start → first paint', (run) => run.paintedMs],
  ]) {
    compare(label, kivora.map(pick), bare.map(pick), ms);
  }
  const paired = kivora.map((run, i) => run.paintedMs / bare[i].paintedMs);
  const ratio = (value) => value.toFixed(2);
  console.log(`  ${'  same round'.padEnd(26)}kivora ÷ bare: ${spread(paired, ratio)}`);
  const pss = (run) => run.memory.pssKiB;
  compare('PSS of the tree, kernel', kivora.map(pss), bare.map(pss), mib);
  const all = [...kivora, ...bare];
  const withinTree = all.every((run) => run.memory.treeKiB !== null);
  if (withinTree) {
    const tree = (run) => run.memory.treeKiB;
    compare('PSS within the tree', kivora.map(tree), bare.map(tree), mib);
  } else {
    console.log(`  ${'PSS within the tree'.padEnd(26)}needs root (page frame numbers)`);
  }
  const key = withinTree ? 'treeKiB' : 'pssKiB';
  const kinds = new Set(all.flatMap((run) => run.memory.processes.map((p) => p.kind)));
  for (const kind of kinds) {
    compare(`  ${kind}`, ofKind(kivora, kind, key), ofKind(bare, kind, key), mib);
  }
  const shared = all.filter((run) => run.memory.outsiders > 0).length;
  if (shared > 0) {
    console.log(
      `  (in ${shared} of ${all.length} runs other WebKit programs on the machine shared library` +
        ' pages, lowering the kernel PSS)',
    );
  }
  const unsettled = all.filter((run) => !run.memory.settled).length;
  if (unsettled > 0) {
    console.log(`  (${unsettled} runs had not settled within 20 s: their last sample counts)`);
  }
}

function printBridge({ command, durations, backToBackMs, readsPerMs }) {
  const n = durations.length;
  console.log(`  bridge round trip, ${n} sequential calls of ${command} timed in the page:`);
  console.log(
    `    p50 ${fineMs(percentile(durations, 0.5))}   p95 ${fineMs(percentile(durations, 0.95))}` +
      `   p99 ${fineMs(percentile(durations, 0.99))}   mean ${fineMs(mean(durations))}` +
      `   max ${fineMs(maximum(durations))}`,
  );
  console.log(
    `    cross-check: ${n} calls back to back, not timed one by one, took ${ms(backToBackMs)}` +
      ` (${fineMs(backToBackMs / n)} each); clock reads per ms: ${readsPerMs}`,
  );
}

export function printReport({ machine, launches, runs, homeAreas, bridge }) {
  console.log(`
Kivora host benchmarks — ${machine.when}
  machine: ${machine.cpu}, ${machine.cores} cores, ${machine.memory} RAM, ${machine.os}
  WebKitGTK ${machine.webkit}, display ${machine.display}
  load average (1, 5, 15 min): ${machine.loadBefore} before, ${machine.loadAfter} after
  ${launches} launches of each program, alternating, after one warm-up launch each (not counted),
  each in a fresh home; WEBKIT_DISABLE_COMPOSITING_MODE=1, GTK_THEME=Adwaita, warm file cache.
  Sign-in page: a fresh home. Home page: a signed-in copy with cached lists (${homeAreas} card areas).
`);
  printLaunches('sign-in page', runs.signIn, runs.bare);
  console.log('');
  printLaunches('home page', runs.home, runs.bare);
  console.log('');
  printBridge(bridge);
  console.log(HOW);
}
