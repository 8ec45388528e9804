// The host benchmarks: cold start to first paint and settled memory of the host showing the
// client document against a bare WebKitGTK window, then the bridge round trip. Prints a table.
import { join } from 'node:path';

import { buildDir, hostBinary } from '../tests/e2e/lib/app.mjs';
import { measureBridge } from './bridge_round_trip.mjs';
import { measureLaunch } from './launch.mjs';
import { describeMachine, loadAverage } from './machine.mjs';
import { printReport } from './report.mjs';

const LAUNCHES = 10;
const BRIDGE_CALLS = 1000;

const probe = join(buildDir, 'bin', 'first_paint');
const programs = { kivora: hostBinary, bare: join(buildDir, 'bin', 'bare_window') };

const machine = describeMachine();
const runs = { kivora: [], bare: [] };
for (let round = 0; round <= LAUNCHES; round += 1) {
  for (const [name, binary] of Object.entries(programs)) {
    const run = await measureLaunch(probe, binary);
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
console.log(`bridge: ${BRIDGE_CALLS} calls`);
const bridge = await measureBridge(BRIDGE_CALLS);
machine.loadAfter = loadAverage();
printReport({ machine, launches: LAUNCHES, kivora: runs.kivora, bare: runs.bare, bridge });
