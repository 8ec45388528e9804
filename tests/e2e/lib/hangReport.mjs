// What the window's processes were doing when a command got no answer: the stacks of every
// thread of the host and of its web processes, read with gdb, so that a rare hang leaves more
// than a timeout behind.
import { execFileSync } from 'node:child_process';

import { processesUnder, processName } from './processes.mjs';

const WATCHED = new Set(['kivora', 'WebKitWebProces']);
const MAX_LINES = 1500;

function stacksOf(pid) {
  try {
    const text = execFileSync('gdb', ['-batch', '-nx', '-p', String(pid), '-ex', 'thread apply all bt 20'], {
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'ignore'],
      timeout: 60000,
    });
    const lines = text.split('\n').filter((line) => /^(Thread |#)/.test(line));
    return lines.slice(0, MAX_LINES).join('\n');
  } catch (error) {
    return error.code === 'ENOENT' ? 'gdb is not installed' : `gdb failed: ${error.message.split('\n')[0]}`;
  }
}

export function hangReport(driverPid) {
  const processes = processesUnder(driverPid)
    .map((pid) => ({ pid, name: processName(pid) }))
    .filter(({ name }) => WATCHED.has(name));
  return processes.map(({ pid, name }) => `== ${name} (${pid}) ==\n${stacksOf(pid)}`).join('\n');
}
