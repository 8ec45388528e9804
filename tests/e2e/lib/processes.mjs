// The processes of a program under test, from /proc.
import { readdirSync, readFileSync } from 'node:fs';

// The state letter and parent of a process from /proc/<pid>/stat (the name in parentheses may hold
// spaces), or null once it is gone.
function processStat(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const [state, parent] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return { state, parent: Number(parent) };
  } catch {
    return null;
  }
}

export const alive = (pid) => {
  const stat = processStat(pid);
  return stat !== null && stat.state !== 'Z' && stat.state !== 'X';
};

// Every process below `root` at this moment.
export function processesUnder(root) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    const stat = /^\d+$/.test(entry) ? processStat(entry) : null;
    if (stat) parents.set(Number(entry), stat.parent);
  }
  const below = [];
  for (const [pid] of parents) {
    for (let up = parents.get(pid); up; up = parents.get(up)) {
      if (up === root) {
        below.push(pid);
        break;
      }
    }
  }
  return below;
}

// The short name the kernel keeps for a process, or '' once it is gone.
export function processName(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '';
  }
}
