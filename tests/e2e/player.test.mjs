// The client's own player in the real window against the stand-in service, opened from the title
// page as a viewer does: an episode plays from the saved position, quality, voice-over and
// next-episode choices, keys, full screen, the desktop's media controls, the speed panel, the
// timeline and the volume bar under the pointer, picture-in-picture, a source kept for signed-in
// viewers, the message for missing sources, a plain mp4 and an MPEG-TS stream.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import {
  clickText,
  fetched,
  goHome,
  messageShown,
  minutesAndSeconds,
  mprisCall,
  mprisProperty,
  openPlayer,
  playerMessage,
  playsPast,
  pressKey,
  recordPlayerMessages,
  startEpisode,
  videoState,
} from './lib/player.mjs';
import { mouse, moveTo, pointAlong, press, release, scrollWheel } from './lib/pointer.mjs';
import { requests } from './lib/requestLog.mjs';
import { signedInApp } from './lib/signedInApp.mjs';

describe('player', () => {
  const app = signedInApp({ ownBus: true, composited: true });

  it('the watch button plays the episode from the saved position, then switches quality, voice-over and episode', async () => {
    const { session, service } = app;
    await openPlayer(session, service, 1, { animeId: 1, episode: 2, time: 15 });
    await playsPast(session, 15.5, 'the resumed episode');
    assert.equal((await session.execute('return document.querySelectorAll(".side-navigation").length')), 0);
    const own = await fetched(service, '/vs/kodik/additional/1/2?');
    assert.deepEqual(own.map((a) => new URL(a, service.base).searchParams.get('translation')), ['AniLibria']);
    assert.ok((await fetched(service, '/hls/clip')).some((a) => a.includes('/1080/')), 'the best quality first');

    // Quality: settings -> "Качество" -> 720p; the new address plays on from where the last one
    // stood. Every moment the element plays with data ahead is kept from the switch on.
    const before = await playsPast(session, 17, 'the 1080-line stream playing');
    await session.execute(`const v = document.querySelector('.video_container_video');
      window.playedTimes = [];
      const note = () => { if (!v.paused && !v.seeking && v.readyState >= 3) window.playedTimes.push(v.currentTime); };
      v.addEventListener('timeupdate', note);
      v.addEventListener('playing', note);`);
    await session.click(await session.find('.settings_button'));
    await clickText(session, '.settings .button', 'Качество');
    await clickText(session, '.qua_button', '720p');
    await session.waitFor(async () => (await fetched(service, '/720/')).length > 0, 'the 720-line stream');
    await playsPast(session, before.time + 1, 'the 720-line stream playing on');
    const played = await session.execute('return window.playedTimes');
    assert.ok(Math.min(...played) >= before.time - 1, `the switch kept the position ${before.time}: ${played.join(', ')}`);
    assert.equal(await session.execute('return document.querySelector(".settings")'), null, 'the menu closed');

    // Voice-over: "Озвучки" -> AniDUB is remembered for the title and gathered anew.
    await clickText(session, '.bottom_row_episodes', 'Озвучки');
    await clickText(session, '.translations .episode_button', 'AniDUB');
    await session.waitFor(
      () => session.execute('return localStorage.getItem("translation_1") === "AniDUB"'),
      'the remembered voice-over',
    );
    await session.waitFor(async () => (await fetched(service, 'translation=AniDUB')).length > 0, 'AniDUB sources');
    assert.match(await session.execute('return document.querySelector(".translations .active").textContent'), /AniDUB.*Выбрано/);
    await session.click(await session.find('.video_obj_close'));

    // Next episode in the same voice-over.
    await clickText(session, '.bottom_row_episodes', '3 серия');
    await session.waitFor(async () => (await fetched(service, '/vs/kodik/additional/1/3?')).length > 0, 'episode 3');
    await playsPast(session, 1, 'episode 3 playing');
  });

  it('answers keys: seek, volume, mute and full screen', async () => {
    const { session, service } = app;
    await playsPast(session, 1);
    const before = await videoState(session);
    await pressKey(session, 'ArrowRight');
    await session.waitFor(async () => (await videoState(session)).time >= before.time + 9, 'the seek forward');

    const volume = Number(await session.execute('return localStorage.getItem("volume") ?? "75"'));
    await pressKey(session, 'ArrowUp');
    await session.waitFor(
      async () => Math.abs((await videoState(session)).volume - Math.min(volume + 5, 100) / 100) < 0.001,
      'the louder video',
    );
    await pressKey(session, 'm');
    await session.waitFor(async () => (await videoState(session)).volume === 0, 'the muted video');
    await session.click(await session.find('.footer_ui_volume .f_ui_btn'));
    await session.waitFor(async () => (await videoState(session)).volume === 0.75, 'the mute button restoring 75');

    await pressKey(session, 'f');
    await session.waitFor(() => session.execute('return !document.querySelector(".title-bar")'), 'the title bar gone');
    await session.waitFor(() => session.invoke('window.is_fullscreen').then((r) => r.value === true), 'full screen');
    // Escape closes an open panel first; full screen stays until the next one.
    await session.click(await session.find('.settings_button'));
    await session.waitForSelector('.settings');
    await pressKey(session, 'Escape');
    await session.waitFor(() => session.execute('return !document.querySelector(".settings")'), 'the panel closed');
    assert.equal((await session.invoke('window.is_fullscreen')).value, true, 'still in full screen');
    await pressKey(session, 'Escape');
    await session.waitFor(() => session.execute('return !!document.querySelector(".title-bar")'), 'the title bar back');
    await session.waitFor(() => session.invoke('window.is_fullscreen').then((r) => r.value === false), 'full screen left');

    // Watching saves the position every 14.1 s, for the episode and voice-over being watched.
    const saves = async () =>
      (await requests(service, { path: '/api/episodes/saves/save', method: 'POST' })).map((entry) => JSON.parse(entry.body));
    await session.waitFor(
      async () => (await saves()).some((body) => body.anime_id === 1 && body.number === 3 && body.translation === 'AniDUB'),
      'a save of episode 3 in AniDUB',
      30000,
    );
    // A tick right after the switch to episode 3 may find it at 0.1 s, saved as 0.
    const all = await saves();
    assert.ok(all.every((body) => body.anime_id === 1 && Number.isInteger(body.time) && body.time >= 0), JSON.stringify(all));
  });

  it('is a desktop media player on the session bus while the player is shown', async () => {
    const { session, service } = app;
    await playsPast(session, 1);
    await session.waitFor(() => mprisProperty(app.bus, 'Metadata').includes('3 серия'), 'the episode in the metadata');
    assert.match(mprisProperty(app.bus, 'Metadata'), /Сад медных облаков/);
    assert.equal(mprisCall(app.bus, 'PlayPause').trim(), '()');
    await session.waitFor(async () => (await videoState(session)).paused, 'the video paused from the bus');
    await session.waitFor(() => mprisProperty(app.bus, 'PlaybackStatus').includes('Paused'), 'the paused status');
    mprisCall(app.bus, 'Play');
    await playsPast(session, 1, 'the video playing again from the bus');

    await goHome(session);
    await session.waitFor(() => mprisProperty(app.bus, 'PlaybackStatus').startsWith('error'), 'the player gone from the bus');
  });

  it('an episode row starts the episode; picture-in-picture, volume bar, speed panel and timeline answer the viewer', async () => {
    const { session, service } = app;
    await startEpisode(session, service, 1, 1);
    await playsPast(session, 1, 'episode 1 started from its row');
    assert.ok((await fetched(service, '/vs/kodik/additional/1/1?')).length > 0, 'the sources of episode 1');

    // Picture-in-picture where the web view offers it; WebKitGTK offers none, and there the button
    // leaves the video playing in the window without a message.
    const offered = await session.execute('return !!document.pictureInPictureEnabled');
    await session.click(await session.find('[aria-label="Картинка в картинке"]'));
    if (offered) {
      await session.waitFor(() => session.execute('return !!document.pictureInPictureElement'), 'picture-in-picture');
      await session.click(await session.find('[aria-label="Картинка в картинке"]'));
      await session.waitFor(() => session.execute('return !document.pictureInPictureElement'), 'back in the window');
    } else {
      const clicked = await videoState(session);
      await playsPast(session, clicked.time + 1, 'the video still playing in the window');
      assert.equal(await session.execute('return document.pictureInPictureElement ?? null'), null);
      assert.equal(await playerMessage(session), '');
    }

    // Volume: hovering the mute button opens the bar; pressing and dragging on it sets the volume.
    await session.hover(await session.find('.footer_ui_volume .f_ui_btn'));
    await session.waitFor(
      () => session.execute('return document.querySelector(".volume_timeline").getBoundingClientRect().width === 70'),
      'the opened volume bar',
    );
    const quiet = await pointAlong(session, '.volume_timeline', 0.2);
    const loud = await pointAlong(session, '.volume_timeline', 0.6);
    await mouse(session, moveTo(quiet), press, moveTo(loud));
    await session.waitFor(
      async () => Math.abs((await videoState(session)).volume - loud.fraction) < 0.001,
      'the volume following the drag',
    );
    assert.equal(
      await session.execute('return document.querySelector(".volume_timeline_current").style.width'),
      `${loud.fraction * 100}%`,
    );
    await mouse(session, release);
    assert.equal(Number(await session.execute('return localStorage.getItem("volume")')), loud.fraction * 100);

    // Speed: settings -> "Скорость воспроизведения", the wheel scrolls the list down to 1.5; shown
    // as the active speed next time.
    await session.click(await session.find('.settings_button'));
    await clickText(session, '.settings .button', 'Скорость воспроизведения');
    await scrollWheel(session, await pointAlong(session, '.settings.speed', 0.5), 100);
    await session.waitFor(
      () => session.execute(`const list = document.querySelector('.settings.speed .video_obj_content');
        return list.scrollTop + list.clientHeight >= list.scrollHeight;`),
      'the speeds scrolled to the end',
    );
    await clickText(session, '.settings.speed .button', /^1\.5$/);
    await session.waitFor(async () => (await videoState(session)).rate === 1.5, 'playback at 1.5');
    assert.equal(await session.execute('return document.querySelector(".settings")'), null, 'the menu closed');
    await session.click(await session.find('.settings_button'));
    await clickText(session, '.settings .button', 'Скорость воспроизведения');
    assert.equal(await session.execute('return document.querySelector(".settings.speed .active").textContent'), '1.5');
    await clickText(session, '.settings.speed .button', /^1$/);
    await session.waitFor(async () => (await videoState(session)).rate === 1, 'playback at 1');

    // Timeline: the bubble shows the time under the pointer without seeking; a drag seeks as it goes.
    const { duration } = await videoState(session);
    const late = await pointAlong(session, '.ui_timeline', 0.9);
    await mouse(session, moveTo(late));
    const bubble = await session.waitFor(
      () => session.execute('const bubble = document.querySelector(".cursor_time"); return bubble && bubble.textContent;'),
      'the time bubble',
    );
    assert.ok(bubble.startsWith(minutesAndSeconds(Math.round(duration * late.fraction))), bubble);
    assert.ok((await videoState(session)).time < duration * late.fraction - 5, 'hovering does not seek');

    const target = (point) => Math.round(duration * point.fraction);
    const near = (point) => async () => {
      const { time } = await videoState(session);
      return time >= target(point) - 0.5 && time < target(point) + 3;
    };
    const start = await pointAlong(session, '.ui_timeline', 0.5);
    const ahead = await pointAlong(session, '.ui_timeline', 0.8);
    const back = await pointAlong(session, '.ui_timeline', 0.3);
    assert.ok((await videoState(session)).time < target(ahead) - 5, 'the video short of where the drag goes');
    await mouse(session, moveTo(start), press, moveTo(ahead));
    await session.waitFor(near(ahead), 'the video following the held pointer');
    await mouse(session, moveTo(back), release);
    await session.waitFor(near(back), 'the video back where the drag ended');
    await playsPast(session, target(back) + 0.5, 'playback on from there');
  });

  it('plays a source kept for signed-in viewers, and tells the viewer when a voice-over has no sources', async () => {
    const { session, service } = app;
    await openPlayer(session, service, 11);
    await playsPast(session, 1, 'the signed-in viewers\' Kodik source');
    assert.ok((await fetched(service, '/vs/videos/sources/11/1?')).length > 0, 'the Kodik request');
    await openPlayer(session, service, 20);
    await clickText(session, '.bottom_row_episodes', 'Озвучки');
    await recordPlayerMessages(session);
    await clickText(session, '.translations .episode_button', 'Dream Cast');
    await messageShown(session, 'Видеоматериал не найден. Попробуйте сменить серию или озвучку.');
  });

  it('plays a plain mp4 directly', async () => {
    const { session, service } = app;
    await openPlayer(session, service, 16);
    const mp4 = await playsPast(session, 1, 'the mp4 source');
    assert.match(mp4.src, /\/mp4\/clip\d\.mp4$/);
  });

  // The engine jumps the small gap before the transmuxed stream's first frame, sometimes while
  // WebKit is still starting the source; that seek can hang until the stall watchdog asks it again.
  it('plays an MPEG-TS stream through the engine', async () => {
    const { session, service } = app;
    await session.execute('localStorage.setItem("translation_6", "AniStar")');
    await openPlayer(session, service, 6);
    await playsPast(session, 1, 'the Kodik 720 source');
    await session.click(await session.find('.settings_button'));
    await clickText(session, '.settings .button', 'Качество');
    await clickText(session, '.qua_button', '480p');
    await session.waitFor(async () => (await fetched(service, '/hls-ts/')).length > 0, 'the MPEG-TS stream');
    await playsPast(session, 1, 'the MPEG-TS stream playing');
    await pressKey(session, 'ArrowRight');
    await pressKey(session, 'ArrowRight');
    await playsPast(session, 22, 'the MPEG-TS stream after two seeks');
  });
});
