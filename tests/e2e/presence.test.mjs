// Discord presence from the real window, against a fake Discord client on the app's runtime folder.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { describe, it } from 'node:test';

import { launchApp } from './lib/app.mjs';
import { startFakeDiscord } from './lib/fakeDiscord.mjs';
import { prepareHome } from './lib/home.mjs';
import { serviceForFile } from './lib/service.mjs';

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const LARGE_IMAGE = 'nlsl_xkohv_sdn';

describe('Discord presence', () => {
  const service = serviceForFile();

  // Runs `journey` with the app started after a fake Discord is listening in its runtime folder.
  async function withDiscord(journey) {
    const { home, runtimeDir } = prepareHome();
    const discord = await startFakeDiscord(runtimeDir);
    let app;
    try {
      app = await launchApp({ config: service.config, home });
      await journey(app, discord);
    } finally {
      await app?.close();
      await discord.stop();
      rmSync(home, { recursive: true, force: true });
    }
  }

  it('with presence on, each update reaches Discord as an activity with the given lines', async () => {
    await withDiscord(async (app, discord) => {
      assert.deepEqual(discord.handshakes(), [{ v: 1, client_id: service.config.discordAppId }]);

      const updates = [
        ['Смотрит «Ветер над рекой»', 'Серия 3 из 12'],
        ['В меню', 'Выбирает, что посмотреть'],
      ];
      for (const [details, stateText] of updates) {
        const answer = await app.session.invoke('update_rich_presence', { details, stateText, largeImage: LARGE_IMAGE });
        assert.deepEqual(answer, { value: null });
      }
      await app.session.waitFor(() => discord.activities().length === updates.length, 'both activities');

      const activities = discord.activities();
      activities.forEach((command, index) => {
        const [details, state] = updates[index];
        assert.equal(command.cmd, 'SET_ACTIVITY');
        assert.deepEqual(command.args.activity, {
          details,
          state,
          assets: { large_image: LARGE_IMAGE, large_text: service.config.discordLargeImageText },
        });
        assert.ok(Number.isInteger(command.args.pid) && command.args.pid > 1, `pid ${command.args.pid}`);
        assert.match(command.nonce, UUID_V4);
      });
      assert.notEqual(activities[0].nonce, activities[1].nonce);
    });
  });

  it('without a Discord, or after it quits, an update fails with its reason and the window carries on', async () => {
    const cases = [
      { name: 'no Discord at start', discordAtStart: false, error: /^Discord RPC client is not initialized$/ },
      { name: 'Discord quit after start', discordAtStart: true, error: /^(Broken pipe|Connection reset by peer)$/ },
    ];
    for (const { name, discordAtStart, error } of cases) {
      const { home, runtimeDir } = prepareHome();
      const discord = discordAtStart ? await startFakeDiscord(runtimeDir) : undefined;
      const app = await launchApp({ config: service.config, home });
      try {
        await discord?.stop();
        const answer = await app.session.invoke('update_rich_presence', {
          details: 'Смотрит',
          stateText: 'Серия 1',
          largeImage: LARGE_IMAGE,
        });
        assert.match(answer.error ?? '', error, name);
        assert.deepEqual(await app.session.invoke('app.version'), { value: '0.5.3' }, name);
      } finally {
        await app.close();
        rmSync(home, { recursive: true, force: true });
      }
    }
  });
});
