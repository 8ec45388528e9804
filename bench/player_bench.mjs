// The player benchmarks: the client against the bare player page, alternating launches after a
// warm-up round of each, in each WebKit mode (with accelerated compositing, as viewers run it,
// and without, as most journeys run); click to first frame every round and the processor time of
// playback in the first rounds, with the decode floor of the same stream taken in the same
// rounds; then what the page draws over and around the video costs per frame (composited), and
// the size of the client's scripts beside its libraries.
import { mkdtempSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';

import { buildDir } from '../tests/e2e/lib/app.mjs';
import { startBarePlayerServer } from './bare_player/server.mjs';
import { decodeFloor } from './decode_floor.mjs';
import { measureLayersOverVideo } from './layers_over_video.mjs';
import { CPU_WINDOW_SECONDS, bareRound, clientRound } from './player_rounds.mjs';
import { measureScriptSize } from './script_size.mjs';

// Whether WebKit runs with accelerated compositing, by mode.
const COMPOSITED = { composited: true, software: false };

const describe = (run) =>
  `first frame ${run.frameMs.toFixed(0)} ms` +
  (run.cpu
    ? `, CPU ${run.cpu.seconds.toFixed(2)} s over ${run.cpu.played.toFixed(1)} s of playback` +
      ` (${run.cpu.frames.shown} frames shown, ${run.cpu.frames.dropped} dropped)`
    : '') +
  ` (${Object.entries(run.steps).sort((a, b) => a[1] - b[1]).map(([step, ms]) => `${step} ${ms}`).join(', ')})`;

export async function measurePlayer({ service, template, rounds, cpuRounds, modes }) {
  const unknown = modes.filter((mode) => !(mode in COMPOSITED));
  if (unknown.length > 0) throw new Error(`unknown player modes ${unknown.join(', ')}: composited or software`);
  const scratch = mkdtempSync(join(tmpdir(), 'kivora-bench-caches-'));
  const bare = await startBarePlayerServer();
  const runs = Object.fromEntries(modes.map((mode) => [mode, { client: [], bare: [] }]));
  const floors = [];
  let stream;
  let layers;
  try {
    for (let round = 0; round <= rounds; round += 1) {
      const cpu = round > 0 && round <= cpuRounds;
      const label = round === 0 ? 'warm-up' : `${round}/${rounds}`;
      for (const mode of modes) {
        const composited = COMPOSITED[mode];
        const client = await clientRound({ service, template, caches: scratch, composited, cpu, expectedStream: stream });
        stream ??= client.stream;
        console.log(`${label.padEnd(8)} ${mode.padEnd(10)} client  ${describe(client)}, load ${loadavg()[0].toFixed(1)}`);
        const page = await bareRound({ service, page: bare.pageFor(stream), stream, caches: scratch, composited, cpu });
        console.log(`${label.padEnd(8)} ${mode.padEnd(10)} bare    ${describe(page)}, load ${loadavg()[0].toFixed(1)}`);
        if (round > 0) {
          runs[mode].client.push(client);
          runs[mode].bare.push(page);
        }
      }
      if (cpu) {
        const floor = await decodeFloor(stream, CPU_WINDOW_SECONDS);
        console.log(
          `${label.padEnd(8)} decode floor: CPU ${floor.seconds.toFixed(2)} s for ${floor.frames} frames` +
            ` (${floor.wallSeconds.toFixed(1)} s), load ${loadavg()[0].toFixed(1)}`,
        );
        floors.push(floor);
      }
    }
    if (modes.includes('composited')) layers = await measureLayersOverVideo({ service, template, caches: scratch });
  } finally {
    await bare.close();
    rmSync(scratch, { recursive: true, force: true });
  }
  const size = await measureScriptSize(join(buildDir, 'client-dist'));
  return { runs, floors, stream, rounds, cpuRounds, size, layers };
}
