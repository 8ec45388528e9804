// The outside player in a frame: its address from the service, progress saved from the messages
// the stand-in's outside player posts, messages of a foreign frame ignored, the full-screen hotspot.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { clickText, openPlayer } from './lib/player.mjs';
import { lastRequestId, waitForRequests } from './lib/requestLog.mjs';
import { signedInApp } from './lib/signedInApp.mjs';

const TITLE_ID = 1;

describe('outside player frame', () => {
  const app = signedInApp();

  const frameBox = (session) =>
    session.execute(`const frame = document.querySelector('.iframe_player');
      const box = frame.getBoundingClientRect();
      // what the viewer sees at the frame's left edge: the frame itself, not something over it
      const atLeftEdge = document.elementFromPoint(box.left + 1, box.top + box.height / 2);
      return { top: box.top, left: box.left, height: box.height, width: box.width, windowHeight: innerHeight,
        windowWidth: innerWidth, seenAtLeftEdge: atLeftEdge === frame };`);

  it('saves the position the outside player reports and ignores a foreign frame', async () => {
    const { session, service } = app;
    const data = await (await fetch(`${service.base}/vs/kodik/player/${TITLE_ID}/data`)).json();
    const first = data.episodes[0];

    // From the title page into the own player, then its settings: "Остальное" -> the outside player.
    await openPlayer(session, service, TITLE_ID);
    await session.click(await session.find('.settings_button'));
    await clickText(session, '.settings .button', 'Остальное');
    await clickText(session, '.settings .button', 'Смотреть в плеере Kodik');
    const opened = Date.now() / 1000;
    await session.waitForSelector('iframe.iframe_player', 15000);
    // The own player is closed now: every later save comes from the outside player's messages.
    const since = await lastRequestId(service);
    const src = await session.execute(`return document.querySelector('.iframe_player').src`);
    assert.equal(src, `${service.base}/vs/kodik/player/${TITLE_ID}`);

    // A frame of another page keeps telling the client about another episode and position.
    await session.execute(`window.foreignMessages = 0;
      addEventListener('message', (event) => { if (event.data && event.data.value === 1234) window.foreignMessages += 1; });
      const foreign = document.createElement('iframe');
      foreign.style.display = 'none';
      foreign.src = arguments[0];
      document.body.appendChild(foreign);`, [`${service.base}/test-control/foreign-frame`]);

    const [save] = await waitForRequests(service, { path: '/api/episodes/saves/save', method: 'POST', after: since, timeout: 60000 });
    assert.ok(save.at - opened >= 14, `the first save came ${save.at - opened} s after opening`);
    const body = JSON.parse(save.body);
    assert.deepEqual(Object.keys(body), ['anime_id', 'number', 'translation', 'time', 'duration']);
    assert.equal(body.anime_id, TITLE_ID);
    assert.equal(body.number, first.episode);
    assert.equal(body.translation, first.translations[0].title);
    assert.ok(body.time > 0 && body.time < 60, `time ${body.time}`);
    assert.ok(body.duration > 0 && body.duration < 1000, `duration ${body.duration}`);
    assert.equal(save.status, 200);
    assert.ok((await session.execute('return window.foreignMessages')) > 10, 'the foreign frame did post');
  });

  it('the frame is seen whole beside the rail, and the hotspot takes it over the window in full screen and back', async () => {
    const { session } = app;
    const shown = await frameBox(session);
    assert.deepEqual(
      [shown.top, shown.height, shown.left, shown.width, shown.seenAtLeftEdge],
      [28, shown.windowHeight - 28, 50, shown.windowWidth - 50, true],
    );

    await session.click(await session.find('.iframe_player_overlay_fullscreen'));
    const whole = await session.waitFor(async () => {
      const box = await frameBox(session);
      return box.top === 0 && box.height === box.windowHeight && box;
    }, 'the frame filling the window', 15000);
    assert.deepEqual([whole.left, whole.width, whole.seenAtLeftEdge], [0, whole.windowWidth, true]);

    await session.click(await session.find('.iframe_player_overlay_fullscreen'));
    await session.waitFor(async () => {
      const box = await frameBox(session);
      return box.top === 28 && box.height === box.windowHeight - 28 && box.left === 50 && box.seenAtLeftEdge;
    }, 'the frame below the title bar and beside the rail again', 15000);
  });
});
