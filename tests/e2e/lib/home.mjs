// A home folder prepared before the app starts: its runtime folder (for sockets that must exist
// at start-up) and preferences already in the mirror file the client restores from.
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export function prepareHome({ preferences } = {}) {
  const home = mkdtempSync(join(tmpdir(), 'kivora-e2e-'));
  const runtimeDir = join(home, 'run');
  mkdirSync(runtimeDir, { recursive: true, mode: 0o700 });
  if (preferences) {
    const cacheDir = join(home, '.local', 'share', 'net.kivora.papp', 'cache');
    mkdirSync(cacheDir, { recursive: true });
    writeFileSync(join(cacheDir, 'local-storage.json'), JSON.stringify(preferences));
  }
  return { home, runtimeDir };
}
