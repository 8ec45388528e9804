// The processes a program started under WebKitWebDriver (its UI process and every process below
// it: web, network) and the processor time they used.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';

const TICKS_PER_SECOND = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim());

// Fields of /proc/<pid>/stat (or of one thread's /proc/<pid>/task/<tid>/stat) after the command
// name, which may itself hold spaces and brackets: rest[0] is field 3 (state), so field n is
// rest[n - 3].
function statOf(pid, path = `/proc/${pid}/stat`) {
  const stat = readFileSync(path, 'utf8');
  const close = stat.lastIndexOf(')');
  const rest = stat.slice(close + 2).split(' ');
  return {
    pid,
    name: stat.slice(stat.indexOf('(') + 1, close),
    state: rest[0],
    parent: Number(rest[1]),
    // user and system time of every thread, live or ended, in clock ticks
    ticks: Number(rest[11]) + Number(rest[12]),
    startTicks: Number(rest[19]),
  };
}

// Each live thread of a process with the processor time it used so far (a thread's name is the
// one it gave itself, or its creator's).
function threadsOf(pid) {
  const threads = [];
  try {
    for (const tid of readdirSync(`/proc/${pid}/task`)) {
      try {
        const { name, ticks, startTicks } = statOf(pid, `/proc/${pid}/task/${tid}/stat`);
        threads.push({ tid: Number(tid), name, ticks, startTicks });
      } catch {
        // The thread ended while the list was read.
      }
    }
  } catch {
    // The process ended while the list was read.
  }
  return threads;
}

function allProcesses() {
  const processes = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = statOf(Number(entry));
      if (stat.state !== 'Z') processes.push(stat);
    } catch {
      // The process ended while the list was read.
    }
  }
  return processes;
}

// The WebKitWebDriver listening on `port` (every session has a driver of its own).
export function driverPid(port) {
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const command = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0');
      if (command[0].endsWith('WebKitWebDriver') && command.includes(`--port=${port}`)) return Number(entry);
    } catch {
      // The process ended while the list was read.
    }
  }
  throw new Error(`no WebKitWebDriver on port ${port}`);
}

// Process names are cut to 15 characters by the kernel.
function kindOf(process, leader) {
  if (process.pid === leader) return 'UI process';
  if (process.name.startsWith('WebKitWebProces')) return 'web process';
  if (process.name.startsWith('WebKitNetworkPr')) return 'network process';
  return `other (${process.name})`;
}

// Every live process below the driver (the program it started and all its descendants), with
// the processor time each, and each of its threads, has used so far.
export function programTree(driver) {
  const processes = allProcesses();
  const children = new Map();
  for (const process of processes) {
    if (!children.has(process.parent)) children.set(process.parent, []);
    children.get(process.parent).push(process);
  }
  const programs = children.get(driver) ?? [];
  if (programs.length !== 1) throw new Error(`the driver runs ${programs.length} programs, not one`);
  const leader = programs[0].pid;
  const tree = [];
  const queue = [...programs];
  while (queue.length > 0) {
    const process = queue.shift();
    tree.push({ ...process, kind: kindOf(process, leader), threads: threadsOf(process.pid) });
    queue.push(...(children.get(process.pid) ?? []));
  }
  return tree;
}

// Threads of one name share a row: numbers in the name are dropped ("multiqueue0:src" and
// "multiqueue12:src" are the same kind of thread).
const threadRow = (process, thread) => `${process.kind}: ${thread.name.replace(/\d+/g, '#')}`;

// The processor seconds the tree used between two readings, in all, by kind of process and by
// kind of thread. A process or thread is known by its id and start time; a process that ended in
// between is named, since its time is lost (a thread's is not: the process counts it).
export function cpuBetween(before, after) {
  const key = (item) => `${item.pid ?? item.tid}@${item.startTicks}`;
  const earlier = new Map(before.map((process) => [key(process), process]));
  const earlierThreads = new Map(before.flatMap((process) => process.threads.map((thread) => [key(thread), thread])));
  const byKind = {};
  const byThread = {};
  let total = 0;
  for (const process of after) {
    const used = (process.ticks - (earlier.get(key(process))?.ticks ?? 0)) / TICKS_PER_SECOND;
    byKind[process.kind] = (byKind[process.kind] ?? 0) + used;
    total += used;
    for (const thread of process.threads) {
      const row = threadRow(process, thread);
      byThread[row] = (byThread[row] ?? 0) + (thread.ticks - (earlierThreads.get(key(thread))?.ticks ?? 0)) / TICKS_PER_SECOND;
    }
  }
  const living = new Set(after.map(key));
  const ended = before.filter((process) => !living.has(key(process))).map((process) => process.name);
  return { seconds: total, byKind, byThread, ended };
}
