// Starts the real host window in a fresh per-test home, driven through WebDriver.
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { displayEnv, useOwnDisplay } from './display.mjs';
import { startSession } from './webdriver.mjs';

export const buildDir = resolve(process.env.KIVORA_BUILD ?? 'build');
export const hostBinary = join(buildDir, 'bin', 'kivora');
export const CLIENT_DOCUMENT = 'app://kivora/index.html';

// The environment of the app started with this home: its data and cache folders, and a private
// runtime folder with its own single-instance rendezvous and Discord sockets.
export function appEnv(home) {
  const env = {
    HOME: home,
    XDG_DATA_HOME: join(home, '.local', 'share'),
    XDG_CACHE_HOME: join(home, '.cache'),
    XDG_RUNTIME_DIR: join(home, 'run'),
    WEBKIT_DISABLE_COMPOSITING_MODE: '1',
  };
  const configPath = join(home, 'kivora-config.json');
  if (existsSync(configPath)) env.KIVORA_CONFIG = configPath;
  return env;
}

// `config` (optional) replaces the compiled-in addresses, e.g. to point at a stand-in service;
// `args` are launch arguments after --automation, e.g. a link the app is started with;
// `binary` is another copy of the host (e.g. an installed one). A `home` given is the caller's to
// remove; one made here goes when the app closes, unless it is kept for a start over it again.
export function launchApp(options = {}) {
  return launch(options, options.home ?? mkdtempSync(join(tmpdir(), 'kivora-e2e-')), !options.home);
}

async function launch(options, root, ownsHome) {
  const { config, env = {}, args = [], binary = hostBinary } = options;
  await useOwnDisplay();
  const runtimeDir = join(root, 'run');
  mkdirSync(runtimeDir, { recursive: true, mode: 0o700 });
  if (config) writeFileSync(join(root, 'kivora-config.json'), JSON.stringify(config));
  const session = await startSession({
    binary,
    env: { ...appEnv(root), ...displayEnv(runtimeDir), ...env },
    args: ['--automation', ...args],
  });
  await session.waitFor(
    () => session.execute('return document.readyState === "complete" && !!window.kivoraHost'),
    'the client document',
  );
  let closed = false;
  const app = {
    session,
    home: root,
    runtimeDir,
    dataDir: join(root, '.local', 'share', 'net.kivora.papp'),
    cacheDir: join(root, '.local', 'share', 'net.kivora.papp', 'cache'),
    output: () => session.driver.output(),
    async close({ keepHome = false } = {}) {
      if (closed) return;
      closed = true;
      await session.close();
      if (!keepHome && ownsHome) rmSync(root, { recursive: true, force: true });
    },
    // Starts the app again over the same home (closing this one first if it still runs), with the
    // same options but for `changes`: what a viewer's next start finds.
    async reopen(changes = {}) {
      await app.close({ keepHome: true });
      return launch({ ...options, ...changes }, root, ownsHome);
    },
  };
  return app;
}
