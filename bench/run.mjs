// The host benchmarks: cold start to first paint and settled memory of the host against a bare
// WebKitGTK window, for the sign-in page (a fresh home) and the home page (a signed-in viewer
// with the lists cached, the stand-in service answering, first paint = the visible cards drawn),
// then the bridge round trip; then the player (click to first frame and the processor time of
// playback against a bare player page, the size of the client's scripts). Prints a table.
// KIVORA_BENCH_ONLY=player runs only the player benchmarks, KIVORA_BENCH_ONLY=host only the others.
import { join } from 'node:path';

import { buildDir, hostBinary } from '../tests/e2e/lib/app.mjs';
import { lastRequestId, requests } from '../tests/e2e/lib/requestLog.mjs';
import { startService } from '../tests/e2e/lib/service.mjs';
import { measureBridge } from './bridge_round_trip.mjs';
import { prepareHomeData } from './home_data.mjs';
import { measureLaunch } from './launch.mjs';
import { describeMachine, loadAverage } from './machine.mjs';
import { measurePlayer } from './player_bench.mjs';
import { printReport } from './report.mjs';

const LAUNCHES = Number(process.env.KIVORA_BENCH_LAUNCHES ?? 10);
const BRIDGE_CALLS = 1000;
// Rounds that also take the processor time of 30 s of playback, out of LAUNCHES.
const CPU_ROUNDS = Math.min(LAUNCHES, Number(process.env.KIVORA_BENCH_CPU_ROUNDS ?? 5));
const ONLY_PLAYER = process.env.KIVORA_BENCH_ONLY === 'player';
const ONLY_HOST = process.env.KIVORA_BENCH_ONLY === 'host';

const probe = join(buildDir, 'bin', 'first_paint');
const machine = describeMachine();
const service = await startService();
const home = await prepareHomeData(service);
const cases = {
  signIn: { binary: hostBinary },
  home: { binary: hostBinary, start: home },
  bare: { binary: join(buildDir, 'bin', 'bare_window') },
};

// The home launch counts only if the page was the signed-in home: it asked the service for the
// four lists with the session's token.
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
  const runs = { signIn: [], home: [], bare: [] };
  for (let round = 0; round <= LAUNCHES; round += 1) {
    for (const [name, { binary, start }] of Object.entries(cases)) {
      const since = await lastRequestId(service);
      const run = await measureLaunch(probe, binary, start);
      if (name === 'home') await checkSignedInHome(since);
      const label = round === 0 ? 'warm-up' : `${round}/${LAUNCHES}`;
      const mib = (kib) => `${(kib / 1024).toFixed(1)} MiB`;
      console.log(
        `${label.padEnd(8)} ${name.padEnd(7)} mapped ${run.mappedMs.toFixed(0)} ms, ` +
          `first paint ${run.paintedMs.toFixed(0)} ms, PSS ${mib(run.memory.pssKiB)}` +
          (run.memory.treeKiB === null ? '' : ` (within the tree ${mib(run.memory.treeKiB)})`),
      );
      if (round > 0) runs[name].push(run);
    }
  }
  return runs;
}

let runs;
let player;
try {
  if (!ONLY_PLAYER) runs = await measureLaunches();
  if (!ONLY_HOST) {
    player = await measurePlayer({ service, template: home.template, rounds: LAUNCHES, cpuRounds: CPU_ROUNDS });
  }
} finally {
  await service.stop();
  home.remove();
}
let bridge;
if (!ONLY_PLAYER) {
  console.log(`bridge: ${BRIDGE_CALLS} calls`);
  bridge = await measureBridge(BRIDGE_CALLS);
}
machine.loadAfter = loadAverage();
printReport({ machine, launches: LAUNCHES, runs, homeAreas: home.areas.length, bridge, player });
