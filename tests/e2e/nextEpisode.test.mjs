// The end of an episode: a card counts down to the next episode in the same voice-over and plays
// it; "Отмена" stays on the ended episode; the setting turns the card off.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { textsOf } from './lib/pages.mjs';
import { clickText, fetched, playsPast, startEpisode } from './lib/player.mjs';
import { signedInApp } from './lib/signedInApp.mjs';

const CARD = '.next_episode_card';

// Moves the video to a second before its end, as the timeline would, and plays it from there
// (an ended video stays paused after a seek).
const nearTheEnd = (session) =>
  session.execute(`const v = document.querySelector('.video_container_video');
    v.currentTime = v.duration - 1;
    if (v.paused) void v.play();`);

// Waits, by the page's own clock, until the whole countdown (5 s) would have run out.
async function countdownGoneBy(session) {
  const from = await session.execute('return performance.now()');
  await session.waitFor(
    async () => (await session.execute('return performance.now()')) > from + 6500,
    'the countdown time gone by',
    20000,
  );
}

const nextButton = async (session) => (await textsOf(session, '.bottom_row_episodes'))[3];

describe('next episode', () => {
  const app = signedInApp({ composited: true });

  it('"Отмена" keeps the ended episode; the countdown then plays episode 2', async () => {
    const { session, service } = app;
    await startEpisode(session, service, 1, 1);
    await playsPast(session, 1, 'episode 1 playing');
    assert.equal(await nextButton(session), 'skip_next2 серия');

    await nearTheEnd(session);
    await session.waitForSelector(CARD, 20000);
    assert.deepEqual(await textsOf(session, `${CARD} p`), ['Следующая серия через 5', '2 серия']);
    await clickText(session, `${CARD} button`, 'Отмена');
    // Past the whole countdown, by the page's own clock: nothing moves on.
    await countdownGoneBy(session);
    assert.equal((await session.findAll(CARD)).length, 0);
    assert.deepEqual(await fetched(service, '/vs/kodik/additional/1/2?'), []);
    assert.equal(await nextButton(session), 'skip_next2 серия', 'still on episode 1');

    // The episode ends once more: this time the countdown runs out and plays episode 2.
    await nearTheEnd(session);
    await session.waitForSelector(CARD, 20000);
    await session.waitFor(async () => (await fetched(service, '/vs/kodik/additional/1/2?')).length > 0, 'episode 2 sources', 20000);
    await playsPast(session, 1, 'episode 2 playing');
    assert.equal(await nextButton(session), 'skip_next3 серия');
    assert.equal((await session.findAll(CARD)).length, 0);
  });

  it('with the setting off an ended episode stays as it is', async () => {
    const { session, service } = app;
    await session.execute('localStorage.setItem("next_episode_autoplay_disabled", "true")');
    await nearTheEnd(session);
    await session.waitFor(
      () => session.execute('const v = document.querySelector(".video_container_video"); return v.ended || v.paused;'),
      'episode 2 ended',
      20000,
    );
    await countdownGoneBy(session);
    assert.equal((await session.findAll(CARD)).length, 0);
    assert.deepEqual(await fetched(service, '/vs/kodik/additional/1/3?'), []);
  });
});
