// The benchmark table, printed to standard output.
import { STAGE_NAMES, stagesOf } from './playback_stages.mjs';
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
  latest collection, from JavaScriptCore's collector log (JSC_logGC).
  Bare player page after the same playback: the bare page in the bare window (the same WebKit
  mode) read settled before any playback, after playing past 10 s, and after playing the stream
  the client played first for the same minutes (restarted when it ended; one stream, no episode
  changes), each reading with hls.js destroyed and the video element emptied; WebKit's one-time
  media load counts in both.`;

const spread = (samples, format) =>
  `${format(median(samples))} (${format(minimum(samples))}–${format(maximum(samples))})`;

const row = (label, kivora, bare, ratio) =>
  console.log(`  ${label.padEnd(36)}${kivora.padEnd(34)}${bare.padEnd(34)}${ratio}`);

function compare(label, kivora, bare, format) {
  row(
    label,
    spread(kivora, format),
    spread(bare, format),
    median(bare) === 0 ? '—' : (median(kivora) / median(bare)).toFixed(2),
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

function printSession({ start, playerLoaded, afterPages, end, pageChanges, playMs, bare }) {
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
  if (bare) printBareSession(key, { start, playerLoaded, end }, bare);
  const readings = [start, playerLoaded, afterPages, end, ...(bare ? [bare.start, bare.playerLoaded, bare.end] : [])];
  const unsettled = readings.filter((reading) => !reading.settled).length;
  if (unsettled > 0) console.log(`    (${unsettled} of the ${readings.length} readings had not settled within 20 s)`);
}

// The client's growth beside the bare player page's after the same playback, from each one's
// start and from after each one's first playback, in percent and in MiB.
function printBareSession(key, client, bare) {
  const bareKey = bare.start[key] !== null && bare.end[key] !== null ? key : 'pssKiB';
  const growth = (run, from, k) => `${(((run.end[k] - run[from][k]) / run[from][k]) * 100).toFixed(1)} %`;
  const added = (run, from, k) => `${((run.end[k] - run[from][k]) / 1024).toFixed(1)} MiB`;
  console.log(
    `  the bare player page after the same playback: growth ${growth(bare, 'start', bareKey)}` +
      ` (kivora ${growth(client, 'start', key)}), after its first playback ${growth(bare, 'playerLoaded', bareKey)}` +
      ` (kivora ${growth(client, 'playerLoaded', key)})`,
  );
  console.log(
    `    added: bare page ${added(bare, 'start', bareKey)} from the start, ${added(bare, 'playerLoaded', bareKey)}` +
      ` after its first playback; kivora ${added(client, 'start', key)}, ${added(client, 'playerLoaded', key)}`,
  );
  console.log(
    `    bare page: ${mib(bare.start[bareKey])} at the start, ${mib(bare.playerLoaded[bareKey])} after the first` +
      ` playback, ${mib(bare.end[bareKey])} at the end; web process ${mib(bare.start.webKiB)} → ${mib(bare.end.webKiB)};` +
      ` JS heap ${heap(bare.start.jsHeapKiB)} → ${heap(bare.end.jsHeapKiB)}`,
  );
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
  fresh home under WebKitWebDriver, one GStreamer plug-in registry and one cache folder (XDG_CACHE_HOME,
  where Mesa keeps the GL shaders it compiled) shared by the run, as a viewer's second start finds
  them (the warm-up round fills both), first with
  WebKit's accelerated compositing, then without (KIVORA_BENCH_PLAYER_MODES=composited,software
  picks and orders them). The client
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
  the window. Frames shown and dropped: getVideoPlaybackQuality() at both ends of the window (a
  loaded machine drops frames, and a dropped frame is neither converted nor drawn, so the CPU
  per frame shown is the figure to compare across runs). Stages: the same time by thread, each
  thread given to the stage it runs by its name (bench/playback_stages.mjs: decode in
  decodebin3's multiqueue threads, colour conversion in playsink's video queue, the web
  process's main thread, compositing and GL threads, the UI process, the media feed, the network
  process); threads that ended inside the window are counted only in the total.
  Decode floor: ffmpeg -benchmark -threads 1 -i <the stream's playlist, from the stand-in> -t 30
  -f null -, once in each CPU round after the players; its own user + system time. The ratio
  line divides the median CPU of 30 s of playback by the median floor.
  Drawn over and around the video: one more launch of the client (composited), its controls
  faded; four pairs of 6 s windows, each after a jump back to 3 s and 1.5 s to settle, with the
  page as it is and with everything but the video hidden (visibility: hidden on the title bar and
  on every part of the player but its video element), the order flipped each pair; processor time
  of the tree and of the compositing stage over the frames shown in each.
  Scripts: gzip -9 of the built client's script files beside the libraries, each minified as the
  client's own Vite build minifies (a production library build re-exporting all of it, its own
  dependencies in, the other libraries out): React 19 ships its production builds unminified.
  "Own code" is the client built the same way with the libraries left out.`;

const MODE_TITLES = {
  composited: 'with accelerated compositing (as viewers run it; without a GPU its GL is software)',
  software: 'without accelerated compositing (WEBKIT_DISABLE_COMPOSITING_MODE=1, as most journeys run)',
};

function printPlayer({ runs, floors, stream, rounds, cpuRounds, size, layers }) {
  console.log(`  player: ${rounds} rounds of each, alternating, after one warm-up round each; stream ${stream}`);
  for (const [mode, { client, bare }] of Object.entries(runs)) {
    console.log(`  ${MODE_TITLES[mode]}:`);
    row('median (min–max)', 'kivora (title page → player)', 'bare player page', 'ratio');
    compare('click → first frame', client.map((run) => run.frameMs), bare.map((run) => run.frameMs), ms);
    const paired = (pick) => client.map((run, i) => pick(run) / pick(bare[i]));
    const ratio = (value) => value.toFixed(2);
    console.log(`  ${'  same round'.padEnd(36)}kivora ÷ bare: ${spread(paired((run) => run.frameMs), ratio)}`);
    const fromRequest = (list) => list.map((run) => run.fromRequestMs).filter((value) => value !== undefined);
    if (fromRequest(client).length === client.length && fromRequest(bare).length === bare.length) {
      compare('stream request → first frame', fromRequest(client), fromRequest(bare), ms);
      console.log(`  ${'  same round'.padEnd(36)}kivora ÷ bare: ${spread(paired((run) => run.fromRequestMs), ratio)}`);
    }
    const withCpu = (list) => list.filter((run) => run.cpu);
    if (withCpu(client).length === 0) console.log('  CPU over 30 s of playback: not measured (KIVORA_BENCH_CPU_ROUNDS=0)');
    else printCpu(withCpu(client), withCpu(bare), cpuRounds, floors);
  }
  if (floors.length > 0) printFloor(floors);
  if (layers) printLayers(layers);
  printScriptSize(size);
}

// Per frame shown in the window: the tree's processor time over the frames the video showed.
const perFrame = (run, seconds) => (seconds * 1000) / Math.max(1, run.cpu.frames.shown);

function printCpu(clientCpu, bareCpu, cpuRounds, floors) {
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
  const shown = (list) => list.map((run) => run.cpu.frames.shown);
  compare('  frames shown in the 30 s', shown(clientCpu), shown(bareCpu), (value) => value.toFixed(0));
  const dropped = (list) => list.map((run) => run.cpu.frames.dropped);
  compare('  frames dropped', dropped(clientCpu), dropped(bareCpu), (value) => value.toFixed(0));
  const frameMs = (list, pick) => list.map((run) => perFrame(run, pick(run)));
  compare('  CPU per frame shown', frameMs(clientCpu, (run) => run.cpu.seconds), frameMs(bareCpu, (run) => run.cpu.seconds), fineMs);
  for (const stage of STAGE_NAMES) {
    const of = (run) => stagesOf(run.cpu)[stage];
    compare(`    ${stage}`, frameMs(clientCpu, of), frameMs(bareCpu, of), fineMs);
  }
  if (floors.length > 0) {
    const floor = median(floors.map((f) => f.seconds));
    const over = (list) => (median(list.map((run) => run.cpu.seconds)) / floor).toFixed(2);
    console.log(`  CPU over 30 s of playback ÷ decode floor: ${over(clientCpu)} (bare page ${over(bareCpu)})`);
  }
  const ended = [...clientCpu, ...bareCpu].flatMap((run) => run.cpu.ended);
  if (ended.length > 0) console.log(`  (processes that ended inside a window, their time lost: ${ended.join(', ')})`);
}

function printFloor(floors) {
  const times = floors.map((floor) => floor.seconds);
  const frames = median(floors.map((floor) => floor.frames));
  console.log(
    `  decode floor (ffmpeg -threads 1, the same stream's first 30 s, video and audio): CPU` +
      ` ${spread(times, seconds)} for ${frames} frames, ${((median(times) * 1000) / frames).toFixed(2)} ms per frame`,
  );
}

function printLayers({ pairs, windowMs, page, video }) {
  console.log(
    `  drawn over and around the video (composited, controls faded; ${pairs} pairs of ${windowMs / 1000} s windows in one playback):`,
  );
  console.log(
    `    CPU per frame shown: the page ${fineMs(page.whole)}, the video alone ${fineMs(video.whole)},` +
      ` the rest of the page ${fineMs(page.whole - video.whole)}`,
  );
  console.log(
    `    compositing per frame: the page ${fineMs(page.compositing)}, the video alone ${fineMs(video.compositing)},` +
      ` the rest of the page ${fineMs(page.compositing - video.compositing)}`,
  );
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
