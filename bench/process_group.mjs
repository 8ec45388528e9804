// The processes of one process group (a program and the WebKit processes it started), their
// memory, and ending them.
import { readdirSync, readFileSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';

// Fields of /proc/<pid>/stat after the command name, which may itself hold spaces and brackets.
function statFields(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const close = stat.lastIndexOf(')');
  return { name: stat.slice(stat.indexOf('(') + 1, close), rest: stat.slice(close + 2).split(' ') };
}

function allProcesses() {
  const processes = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const { name, rest } = statFields(entry);
      if (rest[0] !== 'Z') processes.push({ pid: Number(entry), name, group: Number(rest[2]) });
    } catch {
      // The process ended while the list was read.
    }
  }
  return processes;
}

const groupMembers = (group) => allProcesses().filter((p) => p.group === group);

// Proportional set size in KiB (shared pages split between all processes mapping them), from the
// kernel's per-process summary.
function pssKiB(pid) {
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  return Number(/^Pss:\s+(\d+) kB$/m.exec(rollup)[1]);
}

// Memory of every live process of the list ({pid, name}), by process and in total.
export function memoryOf(members) {
  const processes = [];
  for (const member of members) {
    try {
      processes.push({ ...member, pssKiB: pssKiB(member.pid) });
    } catch {
      // The process ended while it was read.
    }
  }
  return { pssKiB: processes.reduce((total, p) => total + p.pssKiB, 0), processes };
}

export const groupMemory = (group) => memoryOf(groupMembers(group));

// WebKit processes outside the group: they map the same libraries, so they lower its PSS.
export function outsideWebKitProcesses(group) {
  return allProcesses().filter((p) => p.group !== group && p.name.startsWith('WebKit')).length;
}

// Settled: the total holds within 1% over the last five samples, half a second apart.
const SAMPLE_INTERVAL_MS = 500;
const SAMPLE_WINDOW = 5;
const TOLERANCE = 0.01;
const SETTLE_LIMIT_MS = 20000;

// The memory `read` gives once its PSS settled, or the last sample (marked unsettled) after the
// limit.
export async function settled(read) {
  const samples = [];
  const end = Date.now() + SETTLE_LIMIT_MS;
  for (;;) {
    samples.push(read());
    const recent = samples.slice(-SAMPLE_WINDOW).map((sample) => sample.pssKiB);
    const spread = Math.max(...recent) - Math.min(...recent);
    const done = recent.length === SAMPLE_WINDOW && spread <= TOLERANCE * recent.at(-1);
    if (done || Date.now() > end) return { ...samples.at(-1), settled: done };
    await sleep(SAMPLE_INTERVAL_MS);
  }
}

// The group's memory once its PSS settled.
export const settledMemory = (group) => settled(() => groupMemory(group));

// Ends the whole group: SIGTERM, then SIGKILL for what is left after a few seconds.
export async function endGroup(group) {
  const signal = (name) => {
    try {
      process.kill(-group, name);
    } catch {
      // Nothing left to signal.
    }
  };
  signal('SIGTERM');
  const end = Date.now() + 5000;
  while (groupMembers(group).length > 0) {
    if (Date.now() > end) signal('SIGKILL');
    await sleep(50);
  }
}
