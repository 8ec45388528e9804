// Skip moments, progress reports and the way to the outside player, in the client's own player
// against the stand-in: title 1, AniLibria, has a moderated ending from 30 to 38 s.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { clickText, goHome, openPlayer, playsPast, pressKey, videoState } from './lib/player.mjs';
import { mouse, moveTo } from './lib/pointer.mjs';
import { lastRequestId, waitForRequests } from './lib/requestLog.mjs';
import { signedInApp } from './lib/signedInApp.mjs';
import { grantOf } from './lib/viewers.mjs';

const SAVE = { path: '/api/episodes/saves/save', method: 'POST' };

describe('skip moments and progress', () => {
  // One earlier opening ended with a skip; an ended episode stays (no next one by itself), so
  // the saves speak of episode 1.
  const app = signedInApp({
    composited: true,
    cacheFiles: {
      'local-storage.json': { skip_module_last_actions: 'skip', next_episode_autoplay_disabled: 'true' },
    },
  });

  const moduleShown = (session) =>
    session.execute(`const module = document.querySelector('.skips_module');
      if (!module) return null;
      const bar = module.querySelector('.skips_module_button_overflow');
      return { labels: [...module.querySelectorAll('.skips_module_button')].map((b) => b.textContent),
        bar: bar ? { on: bar.parentElement.textContent, width: bar.style.width } : null,
        time: document.querySelector('.video_container_video').currentTime };`);

  it('offers the ending 2 s early, "Пропустить" seeks past it, and a save arrives with the right body', async () => {
    const { session, service } = app;
    await openPlayer(session, service, 1, { animeId: 1, episode: 1, time: 24 });
    const opened = Date.now() / 1000;
    const before = await lastRequestId(service);
    // The opening may be offered for the moment before the saved position is reached.
    const shown = await session.waitFor(async () => {
      const state = await moduleShown(session);
      if (state?.time >= 27) return state;
      throw new Error(JSON.stringify({ module: state, video: await videoState(session) }));
    }, 'the skip buttons of the ending', 30000);
    assert.deepEqual(shown.labels, ['Смотреть заставку', 'Пропустить']);
    assert.equal(shown.bar, null, 'no countdown after one earlier skip');
    assert.ok(shown.time >= 27.5 && shown.time < 30, `offered at ${shown.time} s`);

    // Faded controls leave the buttons low and out of reach: the viewer moves the mouse first.
    await mouse(session, moveTo({ x: 500, y: 300 }), moveTo({ x: 520, y: 320 }));
    await session.waitFor(
      () => session.execute(`const raised = document.querySelector('.skips_module.active');
        return !!raised && getComputedStyle(raised).bottom === '160px' && getComputedStyle(raised).opacity === '1';`),
      'the skip buttons raised over the controls',
    );
    await clickText(session, '.skips_module_button', 'Пропустить');
    await playsPast(session, 38, 'playback after the ending');
    await session.waitFor(async () => !(await moduleShown(session)), 'the buttons gone');

    const [save] = await waitForRequests(service, { ...SAVE, after: before, timeout: 40000 });
    assert.ok(save.at - opened >= 13, `the first save ${save.at - opened} s after opening`);
    const body = JSON.parse(save.body);
    assert.deepEqual(Object.keys(body), ['anime_id', 'number', 'translation', 'time', 'duration']);
    assert.deepEqual([body.anime_id, body.number, body.translation], [1, 1, 'AniLibria']);
    assert.ok(body.time >= 24 && body.time <= body.duration && body.duration >= 38, JSON.stringify(body));

    // The same facts reach the events channel: the viewer's presence record in the stand-in.
    const { accessToken: token } = await grantOf(service);
    const presence = await session.waitFor(async () => {
      const answer = await fetch(`${service.base}/api/events/presense?users=demo`, {
        headers: { Authorization: `Bearer ${token}` },
      });
      const records = JSON.stringify(await answer.json());
      return records.includes('AniLibria') && records;
    }, 'the viewer watching in the stand-in', 20000);
    assert.match(presence, /"episode":1/);
  });

  it('after two skips the next ending is skipped by itself after 5 s; pausing holds the countdown', async () => {
    const { session, service } = app;
    await goHome(session);
    await openPlayer(session, service, 1, { animeId: 1, episode: 1, time: 26 });
    const shown = await session.waitFor(async () => {
      const state = await moduleShown(session);
      return state?.bar && state.time >= 27 && state;
    }, 'the countdown', 30000);
    assert.equal(shown.bar.on, 'Пропустить');

    await pressKey(session, ' ');
    await session.waitFor(async () => (await videoState(session)).paused, 'paused');
    const pausedAt = (await videoState(session)).time;
    const held = await moduleShown(session);
    // While paused, the position is reported again as it is and the countdown waits.
    const lastId = await lastRequestId(service);
    const [save] = await waitForRequests(service, { ...SAVE, after: lastId, timeout: 40000 });
    assert.equal(JSON.parse(save.body).time, Math.round(pausedAt));
    const still = await moduleShown(session);
    assert.equal(still.bar.width, held.bar.width);
    assert.ok(still.time < 38);

    await pressKey(session, ' ');
    await playsPast(session, 38, 'playback after the automatic skip');
  });

  it('the settings open the title in the outside player', async () => {
    const { session, service } = app;
    await session.click(await session.find('.settings_button'));
    await clickText(session, '.settings .button', 'Остальное');
    await clickText(session, '.settings .button', 'Смотреть в плеере Kodik');
    await session.waitForSelector('iframe.iframe_player', 15000);
    const src = await session.execute(`return document.querySelector('.iframe_player').src`);
    assert.equal(src, `${service.base}/vs/kodik/player/1`);
  });
});
