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
  its last tick is counted in clock reads.
  Steady: the same memory reading taken again 30 s (KIVORA_BENCH_STEADY_S) after the first paint,
  for the home page and the bare window. Large history: the home page's data folder with
  animes.json grown to 10 000 titles, users.json to 5 000 users and the recent searches full,
  launched in the same rounds. Title-cache merge: a one-letter search typed on the search page of
  a client started with the large history; the client's performance measure of the merge (from
  its start to the host's answer that animes.json is written); "busy": the longest gap between
  the ticks of a 5 ms timer in the page across the merge, the longest a click would have waited.`;

const SESSION_HOW = `
  long session: a signed-in client, after a warm-up round of every page, starts playback once (the
  player opened from the title page, played past 10 s, left for the home page), changes page
  (KIVORA_BENCH_PAGE_CHANGES, default 200) through home, title, search (a one-letter search typed),
  friends, profile and settings, clicking each page's own buttons in the page and waiting for its
  content; then plays a title's episodes (KIVORA_BENCH_PLAY_MINUTES, default 20), another episode
  every 2 minutes through the player's episode row, an episode that ended started again. Memory is
  read on the home page at the start (after the warm-up round), after the first playback, after the
  page changes and at the end (after the playback) once the tree's PSS holds within 1% over 2 s.
  The growth is from the start to the end; the first playback loads the media libraries and
  decoders once, and the growth after it is given beside. JS heap: the page's heap after its
  latest collection, from JavaScriptCore's collector log (JSC_logGC).`;

const spread = (samples, format) =>
  `${format(median(samples))} (${format(minimum(samples))}–${format(maximum(samples))})`;

const row = (label, kivora, bare, ratio) =>
  console.log(`  ${label.padEnd(36)}${kivora.padEnd(34)}${bare.padEnd(34)}${ratio}`);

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

function printLaunches(page, kivora, bare, steadyMs = 0) {
  row('median (min–max)', `kivora (${page})`, 'bare WebKitGTK window', 'ratio');
  for (const [label, pick] of [
    ['start → window mapped', (run) => run.mappedMs],
    [page === 'home page' ? 'start → cards painted' : 'start → first paint', (run) => run.paintedMs],
  ]) {
    compare(label, kivora.map(pick), bare.map(pick), ms);
  }
  const paired = kivora.map((run, i) => run.paintedMs / bare[i].paintedMs);
  const ratio = (value) => value.toFixed(2);
  console.log(`  ${'  same round'.padEnd(36)}kivora ÷ bare: ${spread(paired, ratio)}`);
  const pss = (run) => run.memory.pssKiB;
  compare('PSS of the tree, kernel', kivora.map(pss), bare.map(pss), mib);
  const all = [...kivora, ...bare];
  const withinTree = all.every((run) => run.memory.treeKiB !== null);
  if (withinTree) {
    const tree = (run) => run.memory.treeKiB;
    compare('PSS within the tree', kivora.map(tree), bare.map(tree), mib);
  } else {
    console.log(`  ${'PSS within the tree'.padEnd(36)}needs root (page frame numbers)`);
  }
  const key = withinTree ? 'treeKiB' : 'pssKiB';
  const kinds = new Set(all.flatMap((run) => run.memory.processes.map((p) => p.kind)));
  for (const kind of kinds) {
    compare(`  ${kind}`, ofKind(kivora, kind, key), ofKind(bare, kind, key), mib);
  }
  if (steadyMs > 0 && kivora.every((run) => run.memory.steady) && bare.every((run) => run.memory.steady)) {
    printSteady(kivora, bare, key, steadyMs);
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

// The memory read again a fixed time after the first paint, in all and of the web process.
function printSteady(kivora, bare, key, steadyMs) {
  const steady = (runs) => runs.map((run) => ({ memory: run.memory.steady }));
  const total = (run) => run.memory[key];
  const label = `PSS ${key === 'treeKiB' ? 'within the tree' : 'of the tree, kernel'}, steady (${steadyMs / 1000} s)`;
  compare(label, steady(kivora).map(total), steady(bare).map(total), mib);
  compare('  web process, steady', ofKind(steady(kivora), 'web process', key), ofKind(steady(bare), 'web process', key), mib);
}

// The home page started with a large history against the small one, and one title-cache merge.
function printHistory(small, large, merges) {
  const painted = (runs) => runs.map((run) => run.paintedMs);
  const ratio = median(painted(large)) / median(painted(small));
  console.log(
    `  start → cards painted, large history ÷ small history: ${ratio.toFixed(2)}` +
      `  (${spread(painted(large), ms)} against ${spread(painted(small), ms)})`,
  );
  const tree = (run) => run.memory.treeKiB ?? run.memory.pssKiB;
  console.log(`    settled PSS, large history: ${spread(large.map(tree), mib)}, small: ${spread(small.map(tree), mib)}`);
  if (!merges) return;
  const times = merges.map((merge) => merge.ms);
  console.log(
    `  title-cache merge with 10 000 titles: ${percentile(times, 0.5).toFixed(1)} ms (p50)` +
      `  (${merges.length} merges, ${spread(times, fineMs)}; the page busy at most` +
      ` ${Math.max(...merges.map((merge) => merge.stallMs)).toFixed(0)} ms at a time during them)`,
  );
}

const heap = (kib) => (kib === null ? 'not reported' : mib(kib));

function printSession({ start, playerLoaded, afterPages, end, pageChanges, playMs }) {
  const key = start.treeKiB !== null && end.treeKiB !== null ? 'treeKiB' : 'pssKiB';
  const growth = (from) => (((end[key] - from[key]) / from[key]) * 100).toFixed(1);
  console.log(`  long session: ${pageChanges} page changes, then ${(playMs / 60000).toFixed(1)} min of playback`);
  console.log(`  PSS growth over a long session: ${growth(start)} %`);
  console.log(
    `    PSS ${key === 'treeKiB' ? 'within the tree' : 'of the tree, kernel'}: ${mib(start[key])} at the start,` +
      ` ${mib(end[key])} at the end; web process ${mib(start.webKiB)} → ${mib(end.webKiB)}`,
  );
  console.log(
    `    the first playback, once: ${mib(start[key])} → ${mib(playerLoaded[key])},` +
      ` web process ${mib(start.webKiB)} → ${mib(playerLoaded.webKiB)}; growth after it: ${growth(playerLoaded)} %`,
  );
  console.log(
    `    after the page changes, before the playback: ${mib(afterPages[key])}, web process ${mib(afterPages.webKiB)}`,
  );
  console.log(
    `    JS heap after the last collection: ${heap(start.jsHeapKiB)} at the start,` +
      ` ${heap(afterPages.jsHeapKiB)} after the page changes, ${heap(end.jsHeapKiB)} at the end`,
  );
  const readings = [start, playerLoaded, afterPages, end];
  const unsettled = readings.filter((reading) => !reading.settled).length;
  if (unsettled > 0) console.log(`    (${unsettled} of the ${readings.length} readings had not settled within 20 s)`);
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

const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const seconds = (value) => `${value.toFixed(2)} s`;

const PLAYER_HOW = `
  player: each round launches the client and then the bare player page (alternating), each in a
  fresh home under WebKitWebDriver, one GStreamer plug-in registry shared by the run. The client
  starts signed in (a copy of the data folder above) on the home page; its card opens the title
  page; the real click (WebDriver) lands on the first episode row. The bare page is
  bench/bare_player/index.html in bench/bare_window with the host's media settings (unmuted
  autoplay allowed, no user gesture needed, media and Media Source on, the same default
  hardware-acceleration policy), served with the client's hls.js build (hls.min.mjs) from client/node_modules by a
  loopback HTTP server of the bench; its click runs new Hls() (default configuration),
  loadSource, attachMedia and play() on the same stream address the client played.
  Stream request → first frame: from the service's log time of the first playlist request
  after the click to the first frame (the part of the start that the engine and its set-up own).
  First frame: from a capture-phase click listener on the window to the first animation frame
  at which the video's sink has rendered a frame (getVideoPlaybackQuality().totalVideoFrames >
  0), timed in the page; requestVideoFrameCallback exists but never calls back without
  accelerated compositing. The client's figure is less its fixed 500 ms page transition.
  CPU: utime + stime from /proc/<pid>/stat (every thread, ended ones included) summed over the
  program's whole process tree (UI, web and network processes, found below the session's
  WebKitWebDriver), from the moment the video passed 4 s (and, in the client, the controls had
  faded out, the pointer left alone) for 30 s; the launch fails unless the video played through
  the window.
  Scripts: gzip -9 of the built client's script files beside the libraries, each minified as the
  client's own Vite build minifies (a production library build re-exporting all of it, its own
  dependencies in, the other libraries out): React 19 ships its production builds unminified.
  "Own code" is the client built the same way with the libraries left out.`;

function printPlayer({ runs, stream, rounds, cpuRounds, size }) {
  console.log(`  player: ${rounds} rounds of each, alternating, after one warm-up round each; stream ${stream}`);
  row('median (min–max)', 'kivora (title page → player)', 'bare player page', 'ratio');
  compare('click → first frame', runs.client.map((run) => run.frameMs), runs.bare.map((run) => run.frameMs), ms);
  const paired = (pick) => runs.client.map((run, i) => pick(run) / pick(runs.bare[i]));
  const ratio = (value) => value.toFixed(2);
  console.log(`  ${'  same round'.padEnd(36)}kivora ÷ bare: ${spread(paired((run) => run.frameMs), ratio)}`);
  const fromRequest = (list) => list.map((run) => run.fromRequestMs).filter((value) => value !== undefined);
  if (fromRequest(runs.client).length === runs.client.length && fromRequest(runs.bare).length === runs.bare.length) {
    compare('stream request → first frame', fromRequest(runs.client), fromRequest(runs.bare), ms);
    console.log(`  ${'  same round'.padEnd(36)}kivora ÷ bare: ${spread(paired((run) => run.fromRequestMs), ratio)}`);
  }
  const withCpu = (list) => list.filter((run) => run.cpu);
  const clientCpu = withCpu(runs.client);
  const bareCpu = withCpu(runs.bare);
  if (clientCpu.length === 0) console.log('  CPU over 30 s of playback: not measured (KIVORA_BENCH_CPU_ROUNDS=0)');
  else printCpu(clientCpu, bareCpu, cpuRounds);
  printScriptSize(size);
}

function printCpu(clientCpu, bareCpu, cpuRounds) {
  const ratio = (value) => value.toFixed(2);
  console.log(`  CPU over 30 s of playback, first ${cpuRounds} rounds:`);
  compare('  whole tree', clientCpu.map((run) => run.cpu.seconds), bareCpu.map((run) => run.cpu.seconds), seconds);
  const kinds = new Set([...clientCpu, ...bareCpu].flatMap((run) => Object.keys(run.cpu.byKind)));
  for (const kind of kinds) {
    const of = (list) => list.map((run) => run.cpu.byKind[kind] ?? 0);
    compare(`    ${kind}`, of(clientCpu), of(bareCpu), seconds);
  }
  const cpuPaired = clientCpu.map((run, i) => run.cpu.seconds / bareCpu[i].cpu.seconds);
  console.log(`  ${'  same round'.padEnd(36)}kivora ÷ bare: ${spread(cpuPaired, ratio)}`);
  const ended = [...clientCpu, ...bareCpu].flatMap((run) => run.cpu.ended);
  if (ended.length > 0) console.log(`  (processes that ended inside a window, their time lost: ${ended.join(', ')})`);
}

function printScriptSize(size) {
  const libraries = size.libraries.reduce((sum, library) => sum + library.gzip, 0);
  console.log(`  scripts, gzip -${size.level}:`);
  console.log(`    client (${size.files.join(', ')}): ${kib(size.client.gzip)} (${kib(size.client.raw)} minified)`);
  console.log(
    `    libraries: ${kib(libraries)} = ${size.libraries.map((library) => `${library.name} ${kib(library.gzip)}`).join(' + ')}`,
  );
  console.log(`    client − libraries: ${kib(size.client.gzip - libraries)}; own code alone: ${kib(size.own.gzip)}`);
}

// `runs`, `merges`, `bridge`, `player` and `session` are each left out when their benchmarks did
// not run.
export function printReport({ machine, launches, runs, homeAreas, steadyMs, merges, bridge, player, session }) {
  console.log(`
Kivora host benchmarks — ${machine.when}
  machine: ${machine.cpu}, ${machine.cores} cores, ${machine.memory} RAM, ${machine.os}
  WebKitGTK ${machine.webkit}, display ${machine.display}
  load average (1, 5, 15 min): ${machine.loadBefore} before, ${machine.loadAfter} after`);
  if (runs) {
    console.log(`  ${launches} launches of each program, alternating, after one warm-up launch each (not counted),
  each in a fresh home; WEBKIT_DISABLE_COMPOSITING_MODE=1, GTK_THEME=Adwaita, warm file cache.
  Sign-in page: a fresh home. Home page: a signed-in copy with cached lists (${homeAreas} card areas).
`);
    printLaunches('sign-in page', runs.signIn, runs.bare);
    console.log('');
    printLaunches('home page', runs.home, runs.bare, steadyMs);
    console.log('');
    printHistory(runs.home, runs.largeHistory, merges);
    console.log('');
  }
  if (bridge) {
    printBridge(bridge);
    console.log('');
  }
  if (player) printPlayer(player);
  if (session) {
    console.log('');
    printSession(session);
  }
  if (runs) console.log(HOW);
  if (player) console.log(PLAYER_HOW);
  if (session) console.log(SESSION_HOW);
}
