// A home folder prepared before the app starts, with its runtime folder for sockets that must
// exist at start-up.
import { mkdirSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export function prepareHome() {
  const home = mkdtempSync(join(tmpdir(), 'kivora-e2e-'));
  const runtimeDir = join(home, 'run');
  mkdirSync(runtimeDir, { recursive: true, mode: 0o700 });
  return { home, runtimeDir };
}
