// The player benchmarks: the client against the bare player page, alternating launches after a
// warm-up round of each, click to first frame every round and the processor time of playback in
// the first rounds; then the size of the client's scripts beside its libraries.
import { mkdtempSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';

import { buildDir } from '../tests/e2e/lib/app.mjs';
import { startBarePlayerServer } from './bare_player/server.mjs';
import { bareRound, clientRound } from './player_rounds.mjs';
import { measureScriptSize } from './script_size.mjs';

const describe = (run) =>
  `first frame ${run.frameMs.toFixed(0)} ms` +
  (run.cpu ? `, CPU ${run.cpu.seconds.toFixed(2)} s over ${run.cpu.played.toFixed(1)} s of playback` : '') +
  ` (${Object.entries(run.steps).sort((a, b) => a[1] - b[1]).map(([step, ms]) => `${step} ${ms}`).join(', ')})`;

export async function measurePlayer({ service, template, rounds, cpuRounds }) {
  const scratch = mkdtempSync(join(tmpdir(), 'kivora-bench-gst-'));
  const registry = join(scratch, 'registry.bin');
  const bare = await startBarePlayerServer();
  const runs = { client: [], bare: [] };
  let stream;
  try {
    for (let round = 0; round <= rounds; round += 1) {
      const cpu = round > 0 && round <= cpuRounds;
      const label = round === 0 ? 'warm-up' : `${round}/${rounds}`;
      const client = await clientRound({ service, template, registry, cpu, expectedStream: stream });
      stream ??= client.stream;
      console.log(`${label.padEnd(8)} client  ${describe(client)}, load ${loadavg()[0].toFixed(1)}`);
      const page = await bareRound({ service, page: bare.pageFor(stream), stream, registry, cpu });
      console.log(`${label.padEnd(8)} bare    ${describe(page)}, load ${loadavg()[0].toFixed(1)}`);
      if (round > 0) {
        runs.client.push(client);
        runs.bare.push(page);
      }
    }
  } finally {
    await bare.close();
    rmSync(scratch, { recursive: true, force: true });
  }
  const size = await measureScriptSize(join(buildDir, 'client-dist'));
  return { runs, stream, rounds, cpuRounds, size };
}
