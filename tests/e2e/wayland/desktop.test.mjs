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
import { openPlayer, playsPast } from '../lib/player.mjs';
import { startService } from '../lib/service.mjs';
import { launchSignedIn } from '../lib/signIn.mjs';

describe('on a Wayland compositor', () => {
  let service;
  let home;
  before(async () => {
    assert.ok(process.env.KIVORA_E2E_WAYLAND, 'run with KIVORA_E2E_WAYLAND=1');
    service = await startService();
    home = mkdtempSync(join(tmpdir(), 'kivora-e2e-'));
  });
  after(async () => {
    await service?.stop();
    rmSync(home, { recursive: true, force: true });
  });

  const geometryFile = () => join(home, '.local', 'share', 'net.kivora.papp', 'window-geometry.json');
  const saved = () => {
    const { width, height, maximized } = JSON.parse(readFileSync(geometryFile(), 'utf8'));
    return { width, height, maximized };
  };
  const sizeOf = ({ width, height }) => ({ width, height });
  const launch = () => launchApp({ home, config: service.config });
  const state = async (session, query) => (await session.invoke(query)).value;

  it('signs in, shows the home page and plays an episode', async () => {
    const app = await launchSignedIn(service, { home });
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

  it('keeps the last normal size through full screen and maximise, and reopens with it', async () => {
    const resized = await launch();
    await resized.session.setWindowRect({ width: 1200, height: 760 });
    await resized.session.waitFor(
      async () => (await resized.session.windowRect()).width === 1200,
      'the window at 1200 px',
    );
    // Full screen, then closed: the normal size is what is kept.
    await resized.session.invoke('window.set_fullscreen', { fullscreen: true });
    await resized.session.waitFor(() => state(resized.session, 'window.is_fullscreen'), 'full screen');
    await resized.session.waitFor(
      async () => (await resized.session.windowRect()).width > 1200,
      'the window covering the screen',
    );
    await resized.close();
    assert.deepEqual(saved(), { width: 1200, height: 760, maximized: false });

    const reopened = await launch();
    assert.deepEqual(sizeOf(await reopened.session.windowRect()), { width: 1200, height: 760 });
    await reopened.session.invoke('window.toggle_maximize');
    await reopened.session.waitFor(() => state(reopened.session, 'window.is_maximized'), 'maximised');
    await reopened.session.waitFor(
      async () => (await reopened.session.windowRect()).width > 1200,
      'the window maximised',
    );
    await reopened.close();
    assert.deepEqual(saved(), { width: 1200, height: 760, maximized: true });

    // Opened maximised over the normal size, which "Восстановить" gives back.
    const maximised = await launch();
    try {
      await maximised.session.waitFor(() => state(maximised.session, 'window.is_maximized'), 'opened maximised');
      await maximised.session.invoke('window.unmaximize');
      await maximised.session.waitFor(
        async () => (await state(maximised.session, 'window.is_maximized')) === false,
        'restored',
      );
      await maximised.session.waitFor(
        async () => (await maximised.session.windowRect()).width === 1200,
        'restored to 1200 px',
        15000,
      );
      assert.deepEqual(sizeOf(await maximised.session.windowRect()), { width: 1200, height: 760 });
    } finally {
      await maximised.close();
    }
  });
});
