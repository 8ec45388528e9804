// One cold launch of a program in a fresh home: time to its first paint (through the first_paint
// probe), then the memory of its process tree once settled (and, when asked, again at a fixed time
// after the paint), then the end of it. A `start` gives the data folder copied into the home
// first, the configuration and the areas the probe waits for.
import { spawn } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { DATA_FOLDER } from './home_data.mjs';
import { endGroup, groupMemory, outsideWebKitProcesses, settledMemory } from './process_group.mjs';
import { treePss } from './tree_pss.mjs';

// The same environment for every program: a fresh profile and runtime folder (so no other
// running instance is found), GTK's default theme (whose window background the probe knows) and
// WebKit without accelerated compositing, as under Xvfb in tests.
function freshEnvironment(home) {
  const runtime = join(home, 'runtime');
  mkdirSync(runtime, { mode: 0o700 });
  return {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: join(home, '.local', 'share'),
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_CACHE_HOME: join(home, '.cache'),
    XDG_RUNTIME_DIR: runtime,
    GTK_THEME: 'Adwaita',
    WEBKIT_DISABLE_COMPOSITING_MODE: '1',
  };
}

function runProbe(probe, binary, env, areas) {
  return new Promise((resolve, reject) => {
    const options = areas.flatMap((area) => ['--area', area]);
    const child = spawn(probe, [...options, binary], { env, stdio: ['ignore', 'pipe', 'pipe'] });
    const output = { stdout: '', stderr: '' };
    child.stdout.on('data', (chunk) => (output.stdout += chunk));
    child.stderr.on('data', (chunk) => (output.stderr += chunk));
    child.on('error', reject);
    child.stdout.on('end', () => {
      try {
        resolve({ ...JSON.parse(output.stdout), log: () => output.stderr });
      } catch {
        reject(new Error(`first_paint gave no result for ${binary}:\n${output.stderr}`));
      }
    });
  });
}

// Process names are cut to 15 characters by the kernel.
function kindOf(member, leader) {
  if (member.pid === leader) return 'UI process';
  if (member.name.startsWith('WebKitWebProces')) return 'web process';
  if (member.name.startsWith('WebKitNetworkPr')) return 'network process';
  return `other (${member.name})`;
}

// The memory of the group with the tree's own share of it in all and per process.
function describeMemory(memory, leader) {
  const tree = treePss(memory.processes.map((p) => p.pid));
  return {
    ...memory,
    treeKiB: tree?.totalKiB ?? null,
    processes: memory.processes.map((p) => ({
      ...p,
      kind: kindOf(p, leader),
      treeKiB: tree?.byPid.get(p.pid) ?? null,
    })),
  };
}

// `steadyMs`: also read the memory that long after the first paint (`memory.steady`).
export async function measureLaunch(probe, binary, { template, config, areas = [] } = {}, { steadyMs = 0 } = {}) {
  const home = mkdtempSync(join(tmpdir(), 'kivora-bench-'));
  try {
    const env = freshEnvironment(home);
    if (template) cpSync(template, join(home, DATA_FOLDER), { recursive: true });
    if (config) env.KIVORA_CONFIG = config;
    const start = await runProbe(probe, binary, env, areas);
    const paintedAt = Date.now();
    try {
      if (start.paintedMs === null) throw new Error(`${binary} never painted:\n${start.log()}`);
      const memory = describeMemory(await settledMemory(start.pid), start.pid);
      memory.outsiders = outsideWebKitProcesses(start.pid);
      if (steadyMs > 0) {
        await sleep(Math.max(0, paintedAt + steadyMs - Date.now()));
        memory.steady = describeMemory(groupMemory(start.pid), start.pid);
      }
      return { mappedMs: start.mappedMs, paintedMs: start.paintedMs, memory };
    } finally {
      await endGroup(start.pid);
    }
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
}
