// The host benchmarks: cold start to first paint and settled memory of the host against a bare
// WebKitGTK window, for the sign-in page (a fresh home) and the home page (a signed-in viewer
// with the lists cached, the stand-in service answering, first paint = the visible cards drawn),
// and the home page again with a large history (start-up against the small one, one title-cache
// merge), then the bridge round trip; then the player (click to first frame and the processor time
// of playback against a bare player page and the decode floor, with and without accelerated
// compositing, the size of the client's scripts); then a long session
// (memory and JS heap before and after page changes and playback). Prints a table.
// KIVORA_BENCH_ONLY=host, player or session runs only that part.
import { join } from 'node:path';

import { buildDir, hostBinary } from '../tests/e2e/lib/app.mjs';
import { lastRequestId, requests } from '../tests/e2e/lib/requestLog.mjs';
import { startService } from '../tests/e2e/lib/service.mjs';
import { measureBareSession } from './bare_session.mjs';
import { measureBridge } from './bridge_round_trip.mjs';
import { prepareHomeData } from './home_data.mjs';
import { prepareLargeHistory } from './large_history.mjs';
import { measureLaunch } from './launch.mjs';
import { measureLongSession } from './long_session.mjs';
import { describeMachine, loadAverage } from './machine.mjs';
import { measurePlayer } from './player_bench.mjs';
import { printReport } from './report.mjs';
import { measureTitleCacheMerge } from './title_cache_merge.mjs';

const LAUNCHES = Number(process.env.KIVORA_BENCH_LAUNCHES ?? 10);
const BRIDGE_CALLS = 1000;
// Rounds that also take the processor time of 30 s of playback, out of LAUNCHES.
const CPU_ROUNDS = Math.min(LAUNCHES, Number(process.env.KIVORA_BENCH_CPU_ROUNDS ?? 5));
// The home page's and the bare window's memory is read again this long after the first paint.
const STEADY_MS = Number(process.env.KIVORA_BENCH_STEADY_S ?? 30) * 1000;
const MERGES = Number(process.env.KIVORA_BENCH_MERGES ?? 9);
// The long session: page changes, then minutes of playback.
const PAGE_CHANGES = Number(process.env.KIVORA_BENCH_PAGE_CHANGES ?? 200);
const PLAY_MINUTES = Number(process.env.KIVORA_BENCH_PLAY_MINUTES ?? 20);
// The player's WebKit modes: with accelerated compositing (as viewers run it) and without.
const PLAYER_MODES = (process.env.KIVORA_BENCH_PLAYER_MODES ?? 'composited,software').split(',');
const ONLY = process.env.KIVORA_BENCH_ONLY;
const wanted = (part) => ONLY === undefined || ONLY === part;

const probe = join(buildDir, 'bin', 'first_paint');
const machine = describeMachine();
const service = await startService();
let home;
let history;
try {
  home = await prepareHomeData(service);
  history = prepareLargeHistory(home.template);
} catch (error) {
  await service.stop();
  home?.remove();
  throw error;
}
const cases = {
  signIn: { binary: hostBinary },
  home: { binary: hostBinary, start: home, steady: true },
  largeHistory: { binary: hostBinary, start: { ...home, template: history.folder } },
  bare: { binary: join(buildDir, 'bin', 'bare_window'), steady: true },
};

// A home launch (small or large history) counts only if the page was the signed-in home: it asked
// the service for the four lists with the session's token.
async function checkSignedInHome(since) {
  const asked = await requests(service, { path: '/api/anime/filter', after: since });
  const signed = asked.filter((request) =>
    Object.entries(request.headers ?? {}).some(([name]) => name.toLowerCase() === 'authorization'),
  );
  if (asked.length < 4 || signed.length === 0) {
    throw new Error(`the home launch was not the signed-in home page (${asked.length} list requests)`);
  }
}

async function measureLaunches() {
  const launches = Object.fromEntries(Object.keys(cases).map((name) => [name, []]));
  for (let round = 0; round <= LAUNCHES; round += 1) {
    for (const [name, { binary, start, steady }] of Object.entries(cases)) {
      const since = await lastRequestId(service);
      const run = await measureLaunch(probe, binary, start, { steadyMs: steady ? STEADY_MS : 0 });
      if (start) await checkSignedInHome(since);
      const label = round === 0 ? 'warm-up' : `${round}/${LAUNCHES}`;
      const mib = (kib) => `${(kib / 1024).toFixed(1)} MiB`;
      console.log(
        `${label.padEnd(8)} ${name.padEnd(12)} mapped ${run.mappedMs.toFixed(0)} ms, ` +
          `first paint ${run.paintedMs.toFixed(0)} ms, PSS ${mib(run.memory.pssKiB)}` +
          (run.memory.treeKiB === null ? '' : ` (within the tree ${mib(run.memory.treeKiB)})`) +
          (run.memory.steady ? `, steady ${mib(run.memory.steady.treeKiB ?? run.memory.steady.pssKiB)}` : ''),
      );
      if (round > 0) launches[name].push(run);
    }
  }
  return launches;
}

let launches;
let merges;
let player;
let session;
try {
  if (wanted('host')) {
    launches = await measureLaunches();
    merges = await measureTitleCacheMerge({ service, template: history.folder, samples: MERGES });
  }
  if (wanted('player')) {
    player = await measurePlayer({
      service,
      template: home.template,
      rounds: LAUNCHES,
      cpuRounds: CPU_ROUNDS,
      modes: PLAYER_MODES,
    });
  }
  if (wanted('session')) {
    session = await measureLongSession({
      service,
      template: home.template,
      pageChanges: PAGE_CHANGES,
      playMs: PLAY_MINUTES * 60 * 1000,
    });
    session.bare = await measureBareSession({ stream: session.stream, playMs: session.playMs });
  }
} finally {
  await service.stop();
  home.remove();
  history.remove();
}
let bridge;
if (wanted('host')) {
  console.log(`bridge: ${BRIDGE_CALLS} calls`);
  bridge = await measureBridge(BRIDGE_CALLS);
}
machine.loadAfter = loadAverage();
printReport({
  machine,
  launches: LAUNCHES,
  runs: launches,
  homeAreas: home.areas.length,
  steadyMs: STEADY_MS,
  merges,
  bridge,
  player,
  session,
});
