// Starts the real host window in a fresh per-test home, driven through WebDriver.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { displayEnv, useOwnDisplay } from './display.mjs';
import { startSession } from './webdriver.mjs';

export const buildDir = resolve(process.env.KIVORA_BUILD ?? 'build');
export const hostBinary = join(buildDir, 'bin', 'kivora');
export const CLIENT_DOCUMENT = 'app://kivora/index.html';

// `config` (optional) replaces the compiled-in addresses, e.g. to point at a stand-in service;
// `args` are launch arguments after --automation, e.g. a link the app is started with;
// `binary` is another copy of the host (e.g. an installed one).
export async function launchApp({ config, env = {}, home, args = [], binary = hostBinary } = {}) {
  await useOwnDisplay();
  const root = home ?? mkdtempSync(join(tmpdir(), 'kivora-e2e-'));
  const dataHome = join(root, '.local', 'share');
  // A private runtime folder: its own single-instance rendezvous and Discord sockets.
  const runtimeDir = join(root, 'run');
  mkdirSync(runtimeDir, { recursive: true, mode: 0o700 });
  const fullEnv = {
    HOME: root,
    XDG_DATA_HOME: dataHome,
    XDG_RUNTIME_DIR: runtimeDir,
    WEBKIT_DISABLE_COMPOSITING_MODE: '1',
    ...displayEnv(runtimeDir),
    ...env,
  };
  if (config) {
    const configPath = join(root, 'kivora-config.json');
    writeFileSync(configPath, JSON.stringify(config));
    fullEnv.KIVORA_CONFIG = configPath;
  }
  const session = await startSession({ binary, env: fullEnv, args: ['--automation', ...args] });
  await session.waitFor(
    () => session.execute('return document.readyState === "complete" && !!window.kivoraHost'),
    'the client document',
  );
  return {
    session,
    home: root,
    runtimeDir,
    dataDir: join(dataHome, 'net.kivora.papp'),
    cacheDir: join(dataHome, 'net.kivora.papp', 'cache'),
    output: () => session.driver.output(),
    async close({ keepHome = false } = {}) {
      await session.close();
      if (!keepHome && !home) rmSync(root, { recursive: true, force: true });
    },
  };
}
