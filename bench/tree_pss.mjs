// Proportional memory of a set of processes as if no other process existed: every physical page
// they map is split only between the mappings inside the set. The kernel's PSS also splits
// library pages with unrelated processes (another WebKit program running at the same time lowers
// it), which makes it drift on a shared machine. Reads /proc/<pid>/smaps for the resident areas
// and /proc/<pid>/pagemap for their page frames. Only root sees frame numbers: for anyone else
// there is no answer (null).
import { closeSync, openSync, readFileSync, readSync } from 'node:fs';

const PAGE_KIB = 4;
const PRESENT = 1n << 63n;
const FRAME = (1n << 55n) - 1n;

// Address ranges of the areas with resident pages.
function residentAreas(pid) {
  const areas = [];
  let current = null;
  for (const line of readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
    const range = /^([0-9a-f]+)-([0-9a-f]+) /.exec(line);
    if (range) {
      current = { start: parseInt(range[1], 16), end: parseInt(range[2], 16) };
    } else if (current && /^Rss:\s+[1-9]/.test(line)) {
      areas.push(current);
    }
  }
  return areas;
}

// The frames, or null when the kernel hides their numbers.
function pageFrames(pid) {
  const frames = [];
  const pagemap = openSync(`/proc/${pid}/pagemap`, 'r');
  try {
    for (const { start, end } of residentAreas(pid)) {
      const entries = new BigUint64Array((end - start) / (PAGE_KIB * 1024));
      readSync(pagemap, new Uint8Array(entries.buffer), 0, entries.byteLength, (start / 4096) * 8);
      for (const entry of entries) {
        if (!(entry & PRESENT)) continue;
        if (!(entry & FRAME)) return null;
        frames.push(entry & FRAME);
      }
    }
  } finally {
    closeSync(pagemap);
  }
  return frames;
}

// KiB per pid, and their sum (the number of distinct page frames the set maps); null without root.
export function treePss(pids) {
  const framesOf = new Map(pids.map((pid) => [pid, pageFrames(pid)]));
  if ([...framesOf.values()].includes(null)) return null;
  const mappings = new Map();
  for (const frames of framesOf.values()) {
    for (const frame of frames) mappings.set(frame, (mappings.get(frame) ?? 0) + 1);
  }
  const byPid = new Map();
  for (const [pid, frames] of framesOf) {
    byPid.set(
      pid,
      frames.reduce((kib, frame) => kib + PAGE_KIB / mappings.get(frame), 0),
    );
  }
  return { totalKiB: mappings.size * PAGE_KIB, byPid };
}
