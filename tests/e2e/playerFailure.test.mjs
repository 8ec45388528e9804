// The player when a choice has nothing to play, in the real window against the stand-in service:
// the voice-over that played stops, the panel keeps the viewer's choice, the reason stands in the
// middle of the screen once the message pill has gone, and "Повторить" plays the choice once the
// service has sources for it again; a source that gives nothing to play for over 20 s is given up
// and reported the same way, while one whose bytes still come, however slowly, is waited for; a
// retry resumes where playback stopped, and no save carries an earlier position.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { clickText, fetched, openPlayer, playsPast, videoState } from './lib/player.mjs';
import { lastRequestId, requests, waitForRequests } from './lib/requestLog.mjs';
import { signedInApp } from './lib/signedInApp.mjs';

// Every source list of the title comes back empty.
const NO_SOURCES = ['/vs/kodik/additional/1/', '/vs/videos/sources/1/'].map((path) => ({
  path,
  prefix: true,
  method: 'GET',
  body: '[]',
}));

// The reason the middle of the screen shows, once it does.
const failureShown = (session, what, timeout) =>
  session.waitFor(
    () => session.execute('const panel = document.querySelector(".player_failure"); return panel && panel.textContent;'),
    what,
    timeout,
  );

describe('player failures', () => {
  const app = signedInApp({ composited: true });

  it('a voice-over without sources stops the one playing and offers "Повторить", which plays it once there are sources', async () => {
    const { session, service } = app;
    await openPlayer(session, service, 1);
    await playsPast(session, 1, 'the first voice-over');

    for (const fault of NO_SOURCES) await service.fault(fault);
    await clickText(session, '.bottom_row_episodes', 'Озвучки');
    await clickText(session, '.translations .episode_button', 'AniDUB');
    await session.waitFor(async () => (await fetched(service, 'translation=AniDUB')).length > 0, 'AniDUB sources asked');

    // Stopped: paused or without a source, and the position stands still.
    const stopped = await session.waitFor(async () => {
      const state = await videoState(session);
      return (state.paused || !state.src) && state;
    }, 'the previous voice-over stopped');
    assert.match(await session.execute('return document.querySelector(".translations .active").textContent'), /AniDUB/);
    await session.click(await session.find('.video_obj_close'));

    // After the pill's 10 s the reason stays in the middle, with no spinner and no "загрузка...";
    // the position has not moved on in all that time.
    const failure = await failureShown(session, 'the reason in the middle of the screen', 25000);
    assert.match(failure, /Источники не найдены.*Повторить/);
    const later = await videoState(session);
    assert.ok(later.paused || !later.src, JSON.stringify(later));
    assert.equal(later.time, stopped.time, 'the position moved on');
    assert.equal(await session.execute('return document.querySelector(".player_alert").textContent'), '');
    assert.equal(await session.execute('return document.querySelector(".video_container_loader_space").children.length'), 0);
    assert.doesNotMatch(await session.execute('return document.querySelector(".time_time").textContent'), /загрузка/);

    await service.clearFaults();
    const asked = (await fetched(service, 'translation=AniDUB')).length;
    await session.click(await session.find('.player_failure_retry'));
    await session.waitFor(async () => (await fetched(service, 'translation=AniDUB')).length > asked, 'the sources gathered again');
    await playsPast(session, 1, 'AniDUB playing after "Повторить"');
    assert.equal(await session.execute('return document.querySelector(".player_failure")'), null);
  });

  it('a source that gives nothing to play for over 20 s while the service answers counts as failed and is reported', async () => {
    const { session, service } = app;
    // The stream's playlists and fragments answer only after a minute.
    await service.fault({ path: '/media/hls/', prefix: true, method: 'GET', delay_ms: 60000 });
    await clickText(session, '.bottom_row_episodes', 'Озвучки');
    await clickText(session, '.translations .episode_button', 'AniLibria');
    await session.click(await session.find('.video_obj_close'));

    const failure = await failureShown(session, 'the starved source given up', 40000);
    assert.match(failure, /Видео не загружается.*Повторить/);
    // The report may reach the service a moment after the reason shows.
    await session.waitFor(async () => {
      const reports = await service.control('GET', 'reports');
      return reports.some((report) => report.classification === 'v3_playback;' && /^stall; .*\/media\/hls\//.test(report.error));
    }, 'the stall reported');

    await service.clearFaults();
    await session.click(await session.find('.player_failure_retry'));
    await playsPast(session, 1, 'AniLibria playing after "Повторить"');
  });

  it('a stream trickled below its bitrate keeps the player waiting, never failed, and plays on when the rate returns', async () => {
    const { session, service } = app;
    // A 4 s segment holds hundreds of kilobytes (the 360-line ones over 200): at 5 kB/s the first
    // one takes far longer than the 20 s after which a silent source is given up.
    await service.clearFaults();
    await service.fault({ path: '/media/hls/', prefix: true, method: 'GET', bytes_per_second: 5000 });
    const since = await lastRequestId(service);
    const reportedBefore = (await service.control('GET', 'reports')).length;
    await openPlayer(session, service, 3);
    const [first] = await waitForRequests(service, { contains: '/seg_000.', method: 'GET', after: since, timeout: 30000 });

    // Watched for 25 s after the first segment was asked: loading, never failed, nothing played.
    for (;;) {
      const state = await session.execute(`return {
        failure: document.querySelector('.player_failure') && document.querySelector('.player_failure').textContent,
        spinner: document.querySelector('.video_container_loader_space').children.length > 0 };`);
      assert.equal(state.failure, null, 'the slow source was given up');
      assert.ok(state.spinner, 'no spinner while the source loads');
      if (Date.now() / 1000 - first.at > 25) break;
      await new Promise((resolve) => setTimeout(resolve, 500));
    }
    const still = await videoState(session);
    assert.ok(still.time < 1, `it played already: ${JSON.stringify(still)}`);
    const segments = await requests(service, { contains: '/seg_000.', method: 'GET', after: since });
    assert.equal(segments.length, 1, 'the first segment was asked again');
    const reports = (await service.control('GET', 'reports')).slice(reportedBefore);
    assert.ok(!reports.some((report) => report.classification === 'v3_playback;'), 'a stall was reported');

    await service.clearFaults();
    await playsPast(session, 1, 'playing once the rate returned');
  });

  it('after a failure, "Повторить" resumes within 2 s of where playback stopped, and the next save carries that place', async () => {
    const { session, service } = app;
    // The fifth segment of every stream is missing: playback stops at 16 s.
    await service.clearFaults();
    for (const clip of [1, 2, 3])
      for (const lines of [360, 720, 1080])
        await service.fault({ path: `/media/hls/clip${clip}/${lines}/seg_004.m4s`, method: 'GET', status: 404 });
    await openPlayer(session, service, 2);
    await playsPast(session, 10, 'playback up to the missing segment');
    await failureShown(session, 'the source given up at the missing segment', 70000);
    const stopped = await videoState(session);
    assert.ok(stopped.time > 14, JSON.stringify(stopped));

    const since = await lastRequestId(service);
    await service.clearFaults();
    await session.click(await session.find('.player_failure_retry'));
    const resumed = await session.waitFor(async () => {
      const state = await videoState(session);
      return state && !state.paused && !state.seeking && state.ready >= 2 && state.frames > 0 && state.time > 0 && state;
    }, 'playing again after "Повторить"', 40000);
    // seen a moment after it resumed: never before the place, and only as far past it as it has played
    assert.ok(resumed.time >= stopped.time - 2 && resumed.time < stopped.time + 3, `resumed at ${resumed.time}, stopped at ${stopped.time}`);
    await playsPast(session, stopped.time + 1, 'playing on from the place');

    const [save] = await waitForRequests(service, { path: '/api/episodes/saves/save', method: 'POST', after: since, timeout: 40000 });
    const saved = JSON.parse(save.body);
    assert.equal(saved.anime_id, 2);
    assert.ok(saved.time >= Math.floor(stopped.time) - 2, `the save after the retry carries ${saved.time}, stopped at ${stopped.time}`);
  });
});
