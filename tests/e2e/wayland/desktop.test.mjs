// The client on a Wayland compositor alone (run with KIVORA_E2E_WAYLAND, which gives each file a
// headless weston and no X display): a viewer signs in, sees the home page and plays an episode;
// the window keeps its last normal size through full screen and maximise, and opens with it again.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { launchApp } from '../lib/app.mjs';
import { homeLists } from '../lib/catalogue.mjs';
import { useOwnDisplay } from '../lib/display.mjs';
import { openPlayer, playsPast } from '../lib/player.mjs';
import { serviceForFile } from '../lib/service.mjs';
import { formReady, launchSignedIn } from '../lib/signIn.mjs';

describe('on a Wayland compositor', () => {
  const service = serviceForFile();
  const homes = [];
  before(async () => {
    assert.ok(process.env.KIVORA_E2E_WAYLAND, 'run with KIVORA_E2E_WAYLAND=1');
    await useOwnDisplay();
  });
  after(async () => {
    for (const home of homes) rmSync(home, { recursive: true, force: true });
  });

  // A viewer's home of its own, kept across the launches of one test.
  const freshHome = () => {
    const home = mkdtempSync(join(tmpdir(), 'kivora-e2e-'));
    homes.push(home);
    return { home, launch: () => launchApp({ home, config: service.config }) };
  };
  const saved = (home) => {
    const file = join(home, '.local', 'share', 'net.kivora.papp', 'window-geometry.json');
    const { width, height, maximized } = JSON.parse(readFileSync(file, 'utf8'));
    return { width, height, maximized };
  };
  const sizeOf = ({ width, height }) => ({ width, height });
  const isIn = async (session, query) => (await session.invoke(query)).value;

  it('signs in, shows the home page and plays an episode', async () => {
    const app = await launchSignedIn(service, { home: freshHome().home });
    try {
      assert.equal(process.env.DISPLAY, undefined, 'an X display is reachable');
      await app.session.waitFor(
        async () => (await homeLists(app.session)).some((list) => list.names.length > 0),
        'the home lists',
        30000,
      );
      await openPlayer(app.session, service, 1);
      await playsPast(app.session, 3);
    } finally {
      await app.close();
    }
  });

  it('opens on a display named by the full path of its socket', async () => {
    // libwayland takes a WAYLAND_DISPLAY outside the runtime folder; the sandboxed page must reach it too.
    const socket = process.env.WAYLAND_DISPLAY;
    assert.ok(socket.startsWith('/'), socket);
    const app = await launchApp({
      home: freshHome().home,
      config: service.config,
      env: { WAYLAND_DISPLAY: socket },
    });
    try {
      await formReady(app.session);
    } finally {
      await app.close();
    }
  });

  // Resized to 1200 × 760, then taken out of the normal state and closed: the file keeps the normal
  // size, and the next start opens with it (maximised over it where the window was closed maximised,
  // which "Восстановить" gives back).
  for (const { name, enter, entered, maximized } of [
    {
      name: 'full screen',
      enter: ['window.set_fullscreen', { fullscreen: true }],
      entered: 'window.is_fullscreen',
      maximized: false,
    },
    {
      name: 'maximised',
      enter: ['window.toggle_maximize', {}],
      entered: 'window.is_maximized',
      maximized: true,
    },
  ]) {
    it(`keeps the last normal size when closed ${name}, and reopens with it`, async () => {
      const { home, launch } = freshHome();
      const resized = await launch();
      await resized.session.setWindowRect({ width: 1200, height: 760 });
      await resized.session.waitFor(
        async () => (await resized.session.windowRect()).width === 1200,
        'the window at 1200 px',
      );
      await resized.session.invoke(...enter);
      await resized.session.waitFor(() => isIn(resized.session, entered), name);
      await resized.session.waitFor(
        async () => (await resized.session.windowRect()).width > 1200,
        `the window ${name} over the screen`,
      );
      await resized.close();
      assert.deepEqual(saved(home), { width: 1200, height: 760, maximized });

      const reopened = await launch();
      try {
        if (maximized) {
          await reopened.session.waitFor(
            () => isIn(reopened.session, 'window.is_maximized'),
            'opened maximised',
          );
          await reopened.session.invoke('window.unmaximize');
          await reopened.session.waitFor(
            async () => (await isIn(reopened.session, 'window.is_maximized')) === false,
            'restored',
          );
          await reopened.session.waitFor(
            async () => (await reopened.session.windowRect()).width === 1200,
            'restored to 1200 px',
            15000,
          );
        }
        assert.deepEqual(sizeOf(await reopened.session.windowRect()), {
          width: 1200,
          height: 760,
        });
      } finally {
        await reopened.close();
      }
    });
  }
});
